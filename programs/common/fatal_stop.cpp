/*
 * Builds the line that reports a fatal stop, its error number in decimal and its location in
 * hexadecimal, padded with zeros.
 */
#include "programs/common/fatal_stop.h"

#include "base/printable.h"

FatalStopLine formatFatalStopLine(const FatalStop& stop) {
  FatalStopLine line{};
  append(line, "Runtime error ");
  appendDigits(line, static_cast<unsigned>(stop.errorNumber), 3, 10);
  append(line, " at ");
  appendDigits(line, stop.phase, 4, 16);
  append(line, ":");
  appendDigits(line, stop.position, 4, 16);
  append(line, ".\r\n");
  return line;
}
