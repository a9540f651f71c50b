#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Text built of parts one after another, as every program's words and
// pages build theirs. (Building text with operator+ on literals trips a
// false -Wrestrict warning in GCC 12.)

// The parts at the end of out.
inline void appendAll(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) out += part;
}

// The parts as a text of their own.
inline std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  appendAll(text, parts);
  return text;
}
