#pragma once

#include <cstdint>
#include <string_view>

struct Settings {
  int16_t testCount;
  int16_t firstTierLast;
  int16_t firstTierPoints;
  int16_t secondTierPoints;
};

constexpr Settings kDefaultSettings = {20, 10, 5, 10};

// Optional sign, then decimal digits or "$" and hexadecimal digits; 32-bit signed.
// Returns false for a text that is not an integer; *value is then untouched.
bool parseInteger(std::string_view text, int32_t* value);

// Exactly four arguments set all four settings; any other number leaves the
// defaults. argv's texts are cut into arguments at every byte 0 to 32.
// Returns false for a bad argument: not an integer text, or beyond 16 bits.
bool readSettings(int argc, const char* const* argv, Settings* settings);
