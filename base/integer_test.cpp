#include "base/integer.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <utility>

namespace {

struct IntegerCase {
  const char* text;
  std::optional<int32_t> expected;  // nullopt: not an integer text
};

constexpr IntegerCase kIntegerCases[] = {
    {"0", 0},
    {"-0", 0},
    {"+5", 5},
    {"007", 7},
    {"-3", -3},
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"0000000000002147483647", INT32_MAX},
    {"$14", 20},
    {"$10", 16},
    {"$ff", 255},
    {"$Ab", 171},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"$000000000001", 1},
    {"-$1", -1},
    {"+$7FFFFFFF", INT32_MAX},
    {"-$80000000", INT32_MIN},
    {"", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"-$", std::nullopt},
    {"$-1", std::nullopt},
    {"5x", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"0x10", std::nullopt},
    {"--5", std::nullopt},
    {" 5", std::nullopt},
    {"5 ", std::nullopt},
    {"$G", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},
};

TEST(ParseIntegerTest, FollowsTheIntegerTextSyntax) {
  for (const IntegerCase& c : kIntegerCases) {
    int32_t value = 12345;
    bool ok = parseInteger(c.text, &value);
    EXPECT_EQ(ok, c.expected.has_value()) << "text '" << c.text << "'";
    EXPECT_EQ(value, c.expected.value_or(12345)) << "text '" << c.text << "'";
  }
}

TEST(ParseIntegerTest, InARangeTakesItsEndsAndNothingBeyond) {
  struct Case {
    const char* text;
    int32_t least, most;
    std::optional<int32_t> expected;
  };
  const Case kCases[] = {
      {"0", 0, INT16_MAX, 0},
      {"32767", 0, INT16_MAX, 32767},
      {"$7FFF", 0, INT16_MAX, 32767},
      {"32768", 0, INT16_MAX, std::nullopt},
      {"-1", 0, INT16_MAX, std::nullopt},
      {"-32768", INT16_MIN, INT16_MAX, -32768},
      {"-32769", INT16_MIN, INT16_MAX, std::nullopt},
      {"six", INT16_MIN, INT16_MAX, std::nullopt},
  };
  for (const Case& c : kCases) {
    int32_t value = 12345;
    EXPECT_EQ(parseIntegerIn(c.text, c.least, c.most, &value), c.expected.has_value()) << c.text;
    EXPECT_EQ(value, c.expected.value_or(12345)) << c.text;
  }
}

TEST(HexDigitTest, IsZeroToFifteenForTheDigitsAndNoByteBesideThem) {
  const std::pair<char, int> kCases[] = {{'/', -1}, {'0', 0},  {'9', 9},   {':', -1},   {'@', -1},
                                         {'A', 10}, {'F', 15}, {'G', -1},  {'`', -1},   {'a', 10},
                                         {'f', 15}, {'g', -1}, {'\0', -1}, {'\xC1', -1}};
  for (const auto& [c, value] : kCases) EXPECT_EQ(hexDigitValue(c), value) << c;
}

}  // namespace
