#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The parts one after another at the end of out. (Building text with
// operator+ on literals trips a false -Wrestrict warning in GCC 12.)
inline void appendAll(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) out += part;
}
