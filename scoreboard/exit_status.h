#pragma once

// How a run can end. A fatal stop ends with its error number instead
// (base/error.h), and a keyboard break with kExitBreak (program/program.h).
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitBadArgument = 1,
};
