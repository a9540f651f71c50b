#pragma once

#include "platform/platform.h"

// How scoreboard-standings ends; a keyboard break ends it with kExitBreak
// (programs/common/program.h), 255.
enum StandingsStatus : int {
  kStandingsWritten = 0,     // the standings were written (or listed)
  kStandingsBadContest = 1,  // a wrong command line, or contest.tsv missing or bad
  kStandingsPartStops = 2,   // a part a run of scoreboard would stop at, or cannot be matched
  kStandingsNotWritten = 3,  // standings.htm or standings.svg could not be replaced
};

// scoreboard-standings [--awards=G,S,B|--awards=fractions] [--chart] [--list],
// run in the contest folder: scores every part of contest.tsv as scoreboard
// in its folder would, and replaces standings.htm (and standings.svg), or
// lists the standings on standard output.
int runStandings(Platform& platform, int argc, const char* const* argv);
