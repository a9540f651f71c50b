/*
 * Checks parseInteger and readSettings against two tables, one of single texts and one of whole
 * command lines. In both, an empty optional means the call must return false. The integer rows
 * walk the edges of sign, base and 32-bit range; the settings rows do the same for argument count,
 * splitting and 16-bit range. A failing row is reported by its text or label, and the loop goes on
 * to the next.
 */
#include "run/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace {

struct IntegerCase {
  const char* text;
  std::optional<int32_t> expected;  // nullopt: not an integer text
};

// Decimal texts are bounded by the signed range, hexadecimal ones by 32 bits, so $80000000 gives
// INT32_MIN while 2147483648 is refused. The sign must come before the dollar: -$1 is -1, $-1 is
// no integer.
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
    // A marker no row expects; finding it again after a refusal shows that the value was left
    // untouched.
    int32_t value = 12345;
    bool ok = parseInteger(c.text, &value);
    EXPECT_EQ(ok, c.expected.has_value()) << "text '" << c.text << "'";
    EXPECT_EQ(value, c.expected.value_or(12345)) << "text '" << c.text << "'";
  }
}

struct SettingsCase {
  const char* label;
  std::vector<const char*> arguments;
  std::optional<Settings> expected;  // nullopt: a bad argument
};

// The test calls this itself inside EXPECT_TRUE, because a comparison made inside gtest would not
// find it.
bool operator==(const Settings& a, const Settings& b) {
  return a.testCount == b.testCount && a.firstTierLast == b.firstTierLast &&
         a.firstTierPoints == b.firstTierPoints && a.secondTierPoints == b.secondTierPoints;
}

// A wrong count wins over a bad argument: five words ending in x still give the defaults.
// Splitting comes before counting, so "12 6", "3", "7" makes four.
const SettingsCase kSettingsCases[] = {
    {"no arguments", {}, kDefaultSettings},
    {"four arguments", {"12", "6", "3", "7"}, Settings{12, 6, 3, 7}},
    {"every integer form", {"$14", "+5", "-3", "007"}, Settings{20, 5, -3, 7}},
    {"three arguments", {"1", "2", "3"}, kDefaultSettings},
    {"five arguments", {"1", "2", "3", "4", "5"}, kDefaultSettings},
    {"five with a bad fifth", {"1", "2", "3", "4", "x"}, kDefaultSettings},
    {"commas make one argument", {"20,10,5,10"}, kDefaultSettings},
    {"a space splits an argv text", {"12 6", "3", "7"}, Settings{12, 6, 3, 7}},
    {"tabs and control bytes split",
     {"12\t6\x01"
      "3",
      "7\n"},
     Settings{12, 6, 3, 7}},
    {"an empty argv text is no argument", {"", "1", "2", "3", "4"}, Settings{1, 2, 3, 4}},
    {"minus one as a pattern", {"$FFFFFFFF", "1", "1", "1"}, Settings{-1, 1, 1, 1}},
    {"16-bit limits", {"-32768", "32767", "0", "0"}, Settings{-32768, 32767, 0, 0}},
    {"not a number", {"5x", "1", "1", "1"}, std::nullopt},
    {"lone minus", {"1", "-", "1", "1"}, std::nullopt},
    {"lone dollar", {"1", "1", "$", "1"}, std::nullopt},
    {"fraction", {"1", "1", "1", "1.5"}, std::nullopt},
    {"$FFFF is beyond 16 bits", {"$FFFF", "1", "1", "1"}, std::nullopt},
    {"32768 is beyond 16 bits", {"1", "32768", "1", "1"}, std::nullopt},
    {"-32769 is beyond 16 bits", {"1", "1", "1", "-32769"}, std::nullopt},
};

TEST(ReadSettingsTest, TakesExactlyFourArgumentsOrTheDefaults) {
  for (const SettingsCase& c : kSettingsCases) {
    std::vector<const char*> argv = {"scoreboard"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    Settings settings{};
    bool ok = readSettings(static_cast<int>(argv.size()), argv.data(), &settings);
    EXPECT_EQ(ok, c.expected.has_value()) << c.label;
    // Settings are compared only on success; a refused line may have filled some fields.
    if (ok && c.expected.has_value()) {
      EXPECT_TRUE(settings == *c.expected) << c.label;
    }
  }
}

}  // namespace
