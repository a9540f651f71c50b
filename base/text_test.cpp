#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The rule for one byte, as plainly as it can be written.
unsigned char upperCase(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

TEST(UpperCaseTest, TheWordFormIsTheByteFormAtEveryPosition) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(static_cast<unsigned char>(asciiUpperCase(static_cast<char>(byte))),
              upperCase(static_cast<unsigned char>(byte)))
        << "byte " << byte;
    for (int at = 0; at < 8; ++at) {
      // The byte among neighbours that would catch a carry or a borrow between bytes.
      uint64_t word = 0x7A617B60FF404180 & ~(uint64_t{0xFF} << (8 * at));
      word |= uint64_t(byte) << (8 * at);
      uint64_t expected = 0;
      for (int i = 0; i < 8; ++i) {
        expected |= uint64_t{upperCase(static_cast<unsigned char>(word >> (8 * i)))} << (8 * i);
      }
      EXPECT_EQ(upperCaseWord(word), expected) << "byte " << byte << " at " << at;
    }
  }
}

TEST(UpperCaseTest, TwoTextsAreEqualAsciiCaseAsideOnlyByteForByte) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case kCases[] = {
      {"ana.TXT", "ANA.txt", true},
      {"", "", true},
      {"ana", "anA ", false},
      {"Zo\xC3\xAB", "ZO\xC3\xAB", true},
      {"ZO\xC3\xAB", "ZO\xC3\x8B", false},  // only ASCII letters are folded
      {"a@[", "A`{", false},                // the bytes beside the letters stay apart
  };
  for (const Case& c : kCases) EXPECT_EQ(equalAsciiCaseAside(c.a, c.b), c.equal) << c.a;
}

}  // namespace
