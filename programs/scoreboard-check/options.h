#pragma once

#include <vector>

#include "base/printable.h"
#include "programs/common/program.h"
#include "programs/scoreboard-check/findings.h"

// What the command line asks of the check; the options may stand anywhere.
struct CheckOptions {
  Request request = Request::kNone;
  bool listing = false;
  bool stats = false;
  FindingKind failOn = kErrorFinding;
  std::vector<const char*> runArguments;  // the program's name, then what a run would take
  Message usageError{};                   // empty when the command line is good
};

CheckOptions readCheckOptions(int argc, const char* const* argv);
