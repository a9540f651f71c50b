#include "base/integer.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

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

}  // namespace
