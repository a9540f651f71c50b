#pragma once

// How a run can end. A fatal stop ends with its error number instead (base/error.h).
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitBadArgument = 1,
  kExitBreak = 255,
};
