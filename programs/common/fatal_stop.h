#pragma once

#include <cstdint>

#include "base/text.h"

// The phases of a run that can end in a fatal stop, numbered as the old tool's.
enum Phase : uint16_t {
  kPhaseDirectoryLoad = 2,
  kPhasePageCreation = 4,
  kPhaseResultScan = 5,
  kPhasePageWriting = 7,
};

// How a run ended early: the error number, which is also the exit status, and
// where: the phase and the 1-based position of the participant or directory
// record it was handling (0 for none), shown as "PPPP:QQQQ".
struct FatalStop {
  int errorNumber;
  uint16_t phase;
  uint16_t position;
};

// "Runtime error NNN at PPPP:QQQQ." and CR LF.
using FatalStopLine = Text<40>;

FatalStopLine formatFatalStopLine(const FatalStop& stop);
