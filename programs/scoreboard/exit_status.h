#pragma once

// How a run can end. A fatal stop ends with its error number instead
// (base/error.h), and a keyboard break with kExitBreak (programs/common/program.h).
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitBadArgument = 1,
};
