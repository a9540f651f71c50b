#pragma once

#include <cstdint>
#include <string_view>

// Optional sign, then decimal digits or "$" and hexadecimal digits; 32-bit
// signed, as both the command line and the result files write numbers.
// Returns false for a text that is not an integer; *value is then untouched.
bool parseInteger(std::string_view text, int32_t* value);
