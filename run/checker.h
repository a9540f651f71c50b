#pragma once

#include "platform/platform.h"

// How a check ends.
enum CheckStatus : int {
  kCheckClean = 0,      // no error and no warning
  kCheckWarnings = 1,   // warnings, but a run would complete
  kCheckWouldStop = 2,  // a run would stop, or the command line is wrong
};

// scoreboard-check [--list] [TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS]
//
// Reads what a run in the working directory would read, through the same
// reader and scan, writes nothing at all, and reports on standard output,
// one finding a line in the form editors jump to: "lukas.txt:4: error: ...".
// With --list it prints the table a run would publish, as tab-separated
// data, instead.
int runChecker(Platform& platform, int argc, const char* const* argv);
