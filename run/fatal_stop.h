#pragma once

#include <cstdint>
#include <string_view>

// The phase that was running and the 1-based position of the participant or
// directory record it was handling (0 for none), shown as "PPPP:QQQQ".
struct Location {
  uint16_t phase;
  uint16_t position;
};

enum Phase : uint16_t {
  kPhaseDirectoryLoad = 2,
  kPhasePageCreation = 4,
  kPhaseResultScan = 5,
  kPhasePageWriting = 7,
};

// Thrown by fatalStop and caught where the run began, so that the whole run can
// also be driven in-process by tests.
struct FatalStop {
  int errorNumber;
  Location where;
};

[[noreturn]] void fatalStop(int errorNumber, Location where);

inline void stopOnFailure(int errorNumber, Location where) {
  if (errorNumber != 0) fatalStop(errorNumber, where);
}

// "Runtime error NNN at PPPP:QQQQ." and CR LF.
struct FatalStopLine {
  char bytes[40];
  std::size_t length;
};

FatalStopLine formatFatalStopLine(const FatalStop& stop);
