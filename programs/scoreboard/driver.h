#pragma once

#include "platform/platform.h"

// One whole run, from the arguments to the exit status; the stops and breaks of
// every phase end here, so tests can drive a complete run in-process.
int runScoreboard(Platform& platform, int argc, const char* const* argv);
