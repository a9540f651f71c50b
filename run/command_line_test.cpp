/*
 * Runs readSettings over a table of command lines and compares the outcome with the settings, or
 * the refusal, each row expects. The rows cover the argument count, the splitting at blanks and
 * control bytes, the integer forms and the 16-bit limits.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct SettingsCase {
  const char* label;
  // Without the program name, which the test puts in front.
  std::vector<const char*> arguments;
  std::optional<Settings> expected;  // nullopt: a bad argument
};

// Used through EXPECT_TRUE, since EXPECT_EQ compares inside gtest, where this operator would not
// be found.
bool operator==(const Settings& a, const Settings& b) {
  return a.testCount == b.testCount && a.firstTierLast == b.firstTierLast &&
         a.firstTierPoints == b.firstTierPoints && a.secondTierPoints == b.secondTierPoints;
}

// $FFFFFFFF passes as the 32-bit pattern of -1, while $FFFF is 65535 and too large. The literal
// after \x01 is split so that the 3 is not read as part of the escape.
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
    {"one argv text of eight words", {"1 2 3 4 5 6 7 8"}, kDefaultSettings},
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
    // Starts as zeros, so defaults can only come from the call.
    Settings settings{};
    bool ok = readSettings(static_cast<int>(argv.size()), argv.data(), &settings);
    EXPECT_EQ(ok, c.expected.has_value()) << c.label;
    if (ok && c.expected.has_value()) {
      EXPECT_TRUE(settings == *c.expected) << c.label;
    }
  }
}

}  // namespace
