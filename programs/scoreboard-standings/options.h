#pragma once

#include <string>
#include <string_view>

#include "base/printable.h"
#include "programs/common/program.h"
#include "programs/scoreboard-standings/standings.h"

// scoreboard-standings --help.
std::string standingsUsage();

struct StandingsOptions {
  Request request = Request::kNone;
  bool listing = false;
  bool chart = false;
  bool pages = false;
  bool stats = false;
  AwardRule awards;
  Message usageError{};  // empty when the command line is good
};

// The command line, or the first thing wrong with it in usageError.
StandingsOptions readStandingsOptions(int argc, const char* const* argv);
