#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A byte string of fixed capacity. Storing more keeps the first Capacity bytes,
// so no text ever needs an allocation or can run past its field.
template <std::size_t Capacity>
struct Text {
  std::size_t length;
  char bytes[Capacity];
};

template <std::size_t Capacity>
std::string_view view(const Text<Capacity>& text) {
  return {text.bytes, text.length};
}

template <std::size_t Capacity>
void append(Text<Capacity>& text, std::string_view more) {
  // The common case on its own, so that a literal's copy compiles to a few
  // moves: words are built of such copies.
  if (more.size() <= Capacity - text.length) {
    std::memcpy(text.bytes + text.length, more.data(), more.size());
    text.length += more.size();
    return;
  }
  std::memcpy(text.bytes + text.length, more.data(), Capacity - text.length);
  text.length = Capacity;
}

template <std::size_t Capacity>
void assign(Text<Capacity>& text, std::string_view value) {
  text.length = 0;
  append(text, value);
}

// a to z made A to Z and every other byte as it is: names and keys are
// matched without letter case for the 26 ASCII letters only, whatever
// encoding the other bytes are in.
inline char asciiUpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The same for each of the eight bytes of word at once, as every key and
// every participant's name is folded for the directory's lookup.
inline uint64_t upperCaseWord(uint64_t word) {
  constexpr uint64_t kEach = 0x0101010101010101;
  uint64_t low7 = word & (kEach * 0x7F);
  uint64_t atLeastA = low7 + kEach * (0x80 - 'a');
  uint64_t aboveZ = low7 + kEach * (0x80 - 'z' - 1);
  uint64_t lowerLetters = atLeastA & ~aboveZ & ~word & (kEach * 0x80);
  return word ^ (lowerLetters >> 2);  // 0x80 >> 2 is the case bit, 0x20
}

// Whether a and b are the same text once their ASCII letters are upper-cased.
inline bool equalAsciiCaseAside(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpperCase(a[i]) != asciiUpperCase(b[i])) return false;
  }
  return true;
}
