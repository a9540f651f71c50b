#pragma once

#include "platform/platform.h"

// How a run of the directory tool can end.
enum DirectoryToolStatus : int {
  kToolSuccess = 0,
  kToolBadInput = 1,  // a bad line, an unreadable file, a failed write
  kToolUsage = 2,
};

// scoreboard-directory build [--allow-duplicates] FILE.tsv DB
// scoreboard-directory list DB
int runDirectoryTool(Platform& platform, int argc, const char* const* argv);
