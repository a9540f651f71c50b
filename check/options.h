#pragma once

#include <vector>

#include "base/printable.h"
#include "check/findings.h"
#include "program/program.h"

// What the command line asks of the check; the options may stand anywhere.
struct CheckOptions {
  Request request = Request::kNone;
  bool listing = false;
  FindingKind failOn = kErrorFinding;
  std::vector<const char*> runArguments;  // the program's name, then what a run would take
  Message usageError{};                   // empty when the command line is good
};

CheckOptions readCheckOptions(int argc, const char* const* argv);
