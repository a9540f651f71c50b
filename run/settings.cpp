/*
 * Parses integer texts and builds a run's settings from the command line. readSettings starts from
 * the defaults, cuts the argv texts into words, and only for exactly four of them passes each
 * through parseInteger and a 16-bit range check into its field. Parsing works on an unsigned
 * magnitude with a limit chosen by sign and base, and applies the sign last.
 */
#include "run/settings.h"

#include <cstddef>

namespace {

// Returns -1 for a byte that is no digit of the base.
int digitValue(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The magnitude of a run of digits, or false when empty, not digits, or above limit.
bool parseMagnitude(std::string_view digits, bool hexadecimal, uint64_t limit, uint64_t* result) {
  if (digits.empty()) return false;
  uint64_t magnitude = 0;
  for (char c : digits) {
    int digit = digitValue(c, hexadecimal);
    if (digit < 0) return false;
    magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<uint64_t>(digit);
    // Checked after each digit, so the product stays far below 64 bits however long the text;
    // leading zeros cost nothing.
    if (magnitude > limit) return false;
  }
  *result = magnitude;
  return true;
}

bool isArgumentByte(char c) { return static_cast<unsigned char>(c) > 32; }

constexpr int kSettingCount = 4;

// Collects the first five arguments, enough to tell "exactly four" from any other count.
int splitArguments(int argc, const char* const* argv, std::string_view (&arguments)[5]) {
  int count = 0;
  for (int i = 1; i < argc && count <= kSettingCount; ++i) {
    const char* p = argv[i];
    // Stops at the fifth word, the last that fits the array.
    while (*p != '\0' && count <= kSettingCount) {
      while (*p != '\0' && !isArgumentByte(*p)) ++p;
      const char* start = p;
      while (isArgumentByte(*p)) ++p;
      if (p != start)
        arguments[count++] = std::string_view(start, static_cast<std::size_t>(p - start));
    }
  }
  return count;
}

bool readSetting(std::string_view argument, int16_t* setting) {
  int32_t value;
  // $FFFF is 65535 here and fails, while $FFFFFFFF is already -1 and passes.
  if (!parseInteger(argument, &value) || value < INT16_MIN || value > INT16_MAX) return false;
  *setting = static_cast<int16_t>(value);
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
  uint32_t pattern;
  if (!text.empty() && text[0] == '$') {
    if (!parseMagnitude(text.substr(1), true, UINT32_MAX, &magnitude)) return false;
    pattern = static_cast<uint32_t>(magnitude);
  } else {
    // A minus admits one more, 2147483648, for INT32_MIN.
    uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (!parseMagnitude(text, false, limit, &magnitude)) return false;
    pattern = static_cast<uint32_t>(magnitude);
  }
  // Unsigned negation wraps without overflow: -$1 becomes FFFFFFFF, which is -1.
  if (negative) pattern = 0u - pattern;
  *value = static_cast<int32_t>(pattern);
  return true;
}

bool readSettings(int argc, const char* const* argv, Settings* settings) {
  *settings = kDefaultSettings;
  std::string_view arguments[kSettingCount + 1];
  if (splitArguments(argc, argv, arguments) != kSettingCount) return true;
  int16_t* fields[kSettingCount] = {&settings->testCount, &settings->firstTierLast,
                                    &settings->firstTierPoints, &settings->secondTierPoints};
  for (int i = 0; i < kSettingCount; ++i) {
    // Earlier fields keep their new values when a later argument fails.
    if (!readSetting(arguments[i], fields[i])) return false;
  }
  return true;
}
