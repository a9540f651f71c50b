#include "base/integer.h"

namespace {

int digitValue(char c, bool hexadecimal) {
  if (hexadecimal) return hexDigitValue(c);
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The magnitude of a run of digits, or false when empty, not digits, or above limit.
bool parseMagnitude(std::string_view digits, bool hexadecimal, uint64_t limit, uint64_t* result) {
  if (digits.empty()) return false;
  uint64_t magnitude = 0;
  for (char c : digits) {
    int digit = digitValue(c, hexadecimal);
    if (digit < 0) return false;
    magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<uint64_t>(digit);
    if (magnitude > limit) return false;
  }
  *result = magnitude;
  return true;
}

}  // namespace

bool parseInteger(std::string_view text, int32_t* value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  uint64_t magnitude;
  if (!text.empty() && text[0] == '$') {
    if (!parseMagnitude(text.substr(1), true, UINT32_MAX, &magnitude)) return false;
  } else {
    uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (!parseMagnitude(text, false, limit, &magnitude)) return false;
  }
  uint32_t pattern = static_cast<uint32_t>(magnitude);
  if (negative) pattern = 0u - pattern;
  *value = static_cast<int32_t>(pattern);
  return true;
}

bool parseIntegerIn(std::string_view text, int32_t least, int32_t most, int32_t* value) {
  int32_t parsed;
  if (!parseInteger(text, &parsed) || parsed < least || parsed > most) return false;
  *value = parsed;
  return true;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
