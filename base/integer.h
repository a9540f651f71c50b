#pragma once

#include <cstdint>
#include <string_view>

// Optional sign, then decimal digits or "$" and hexadecimal digits; 32-bit
// signed, as both the command line and the result files write numbers.
// Returns false for a text that is not an integer; *value is then untouched.
bool parseInteger(std::string_view text, int32_t* value);

// parseInteger, and the value from least to most; false otherwise, with
// *value untouched.
bool parseIntegerIn(std::string_view text, int32_t least, int32_t most, int32_t* value);

// The value of a hexadecimal digit, 0-9, a-f or A-F; -1 for any other byte.
int hexDigitValue(char c);
