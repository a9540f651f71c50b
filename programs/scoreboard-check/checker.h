#pragma once

#include "platform/platform.h"

// How a check ends.
enum CheckStatus : int {
  kCheckPublishes = 0,   // a run would publish the page, whatever was said on the way
  kCheckFailsOn = 1,     // a run would publish, but --fail-on names what was found
  kCheckWouldStop = 2,   // a run would stop, or the command line is wrong
  kCheckNotWritten = 3,  // --stats: stats.htm or stats.svg could not be written
};

// scoreboard-check [--list] [--stats] [--fail-on=LEVEL] [TESTS
// FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS], the options anywhere.
//
// Reads what a run in the working folder would read, through the same
// reader and scan and opening each file once, as a run does; writes nothing
// but what --stats asks for, and reports on standard output, one finding a
// line in the form editors jump to: "lukas.txt:4: error: ...". With --list it
// prints the table a run would publish, as tab-separated data, instead (or,
// with --stats, each test's outcomes).
int runChecker(Platform& platform, int argc, const char* const* argv);
