#pragma once

#include <cstdint>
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

// A number in decimal, as a text of its own.
inline std::string number(int64_t value) { return std::to_string(value); }

// A count and its noun, "1 participant" or "4 participants", as the pages,
// the charts and the words say a count.
inline std::string counted(int64_t count, std::string_view one, std::string_view many) {
  return joined({number(count), " ", count == 1 ? one : many});
}
