#pragma once

#include "base/error.h"
#include "base/printable.h"
#include "platform/replacement.h"
#include "results/scan.h"
#include "results/settings.h"
#include "run/fatal_stop.h"

// What the run was doing when it stopped.
struct StopContext {
  const Settings& settings;
  const ScanPlace& scan;
  const Replacement& page;
};

// Why a run stopped, for a person to act on without the README: the file,
// and what was wrong with it, in words. "lukas.txt: line 4, test 4: the
// status 'O' is not an integer (result file 1 in the order the directory
// lists them)".
void describeStop(Message& out, Phase phase, const Error& error, const StopContext& context);
