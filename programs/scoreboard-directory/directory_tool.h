#pragma once

#include <cstddef>

#include "platform/platform.h"

// The most bytes of TSV build reads: as many records of the longest lines as
// a directory holds, and a header, fit.
constexpr std::size_t kLargestTsv = 16 << 20;

// How a run of the directory tool can end.
enum DirectoryToolStatus : int {
  kToolSuccess = 0,
  kToolBadInput = 1,  // a bad line, an unreadable file, a failed write
  kToolUsage = 2,
};

// scoreboard-directory build [--allow-duplicates] FILE.tsv DB
// scoreboard-directory list DB
int runDirectoryTool(Platform& platform, int argc, const char* const* argv);
