/*
 * Builds the console line for a fatal stop in a fixed buffer, each piece written at a cursor that
 * moves on, so the final distance gives the length.
 */
#include "run/fatal_stop.h"

#include <string_view>

namespace {

void putDigits(char*& out, unsigned value, int count, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Fills from the right, keeping leading zeros: 5 in three decimal digits gives 005.
  for (int i = count - 1; i >= 0; --i) {
    out[i] = kDigits[value % base];
    value /= base;
  }
  out += count;
}

void putText(char*& out, std::string_view text) {
  for (char c : text) *out++ = c;
}

}  // namespace

FatalStopLine formatFatalStopLine(const FatalStop& stop) {
  FatalStopLine line;
  char* out = line.bytes;
  putText(out, "Runtime error ");
  putDigits(out, static_cast<unsigned>(stop.errorNumber), 3, 10);
  putText(out, " at ");
  putDigits(out, stop.phase, 4, 16);
  putText(out, ":");
  putDigits(out, stop.position, 4, 16);
  putText(out, ".\r\n");
  line.length = static_cast<std::size_t>(out - line.bytes);
  return line;
}
