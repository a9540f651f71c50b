/*
 * Runs readCommandLine on made-up command lines and checks the settings, the request and the words
 * said about mistakes. The helper read puts a program name in front of the arguments, and the
 * tables of cases go through it. The last test feeds the returned CommandLine to the describing
 * functions and compares their text exactly.
 */
#include "programs/common/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One command line and the settings it must give.
struct SettingsCase {
  const char* label;
  std::vector<const char*> arguments;
  std::optional<Settings> expected;  // nullopt: a bad argument
};

// Compares field by field; a setting added to Settings must be added here too, or the test will
// not notice a difference in it.
bool operator==(const Settings& a, const Settings& b) {
  return a.testCount == b.testCount && a.firstTierLast == b.firstTierLast &&
         a.firstTierPoints == b.firstTierPoints && a.secondTierPoints == b.secondTierPoints;
}

// "$" marks hexadecimal, so "$14" is 20. "$FFFFFFFF" is taken as the 32-bit pattern of -1 and
// fits, while "$FFFF" is 65535 and does not. The literal holding \x01 is broken in two because the
// compiler would otherwise read \x013 as a single byte.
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

// The argv vector dies on return, but badText points at the characters of the argument texts, not
// at the vector. It stays usable as long as the caller's strings do.
CommandLine read(const std::vector<const char*>& arguments, Settings* settings) {
  std::vector<const char*> argv = {"scoreboard"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return readCommandLine(static_cast<int>(argv.size()), argv.data(), settings);
}

TEST(ReadCommandLineTest, TakesExactlyFourArgumentsOrTheDefaults) {
  for (const SettingsCase& c : kSettingsCases) {
    // Starts at zeros, which differ from the defaults 20 10 5 10, so a call that forgot to write
    // the defaults would fail the cases expecting them.
    Settings settings{};
    CommandLine line = read(c.arguments, &settings);
    EXPECT_EQ(line.request, Request::kNone) << c.label;
    bool ok = line.badArgument == 0;
    EXPECT_EQ(ok, c.expected.has_value()) << c.label;
    // After a bad argument the settings may be half replaced, so they are not compared.
    if (ok && c.expected.has_value()) {
      EXPECT_TRUE(settings == *c.expected) << c.label;
    }
  }
}

// The request must be the whole of a single argv text: a leading space, a missing dash or a second
// argument turns it into an ordinary argument.
TEST(ReadCommandLineTest, HelpAndVersionOnlyAsTheOnlyArgument) {
  struct Case {
    std::vector<const char*> arguments;
    Request request;
  };
  const Case kCases[] = {
      {{"--help"}, Request::kHelp},
      {{"-h"}, Request::kHelp},
      {{"--version"}, Request::kVersion},
      {{"--help", "1"}, Request::kNone},
      {{" --help"}, Request::kNone},
      {{"-help"}, Request::kNone},
      {{"1", "2", "3", "--help"}, Request::kNone},
  // cmd's own request for help; elsewhere one argument like any other.
#ifdef _WIN32
      {{"/?"}, Request::kHelp},
#else
      {{"/?"}, Request::kNone},
#endif
      {{"/?", "1"}, Request::kNone},
  };
  for (const Case& c : kCases) {
    Settings settings{};
    EXPECT_EQ(read(c.arguments, &settings).request, c.request) << c.arguments[0];
  }
}

TEST(ReadCommandLineTest, SaysWhichArgumentIsBadAndWhatCountWasGiven) {
  // Left unset here because readCommandLine writes the defaults into it before anything else.
  Settings settings;
  Message words{};
  describeBadArgument(words, read({"12", "six", "5", "10"}, &settings));
  EXPECT_EQ(std::string(view(words)), "argument 2: 'six' is not an integer from -32768 to 32767");
  // As much of an argument as is shown, whole; one byte more, cut with "...".
  const std::string shown(40, 'y');
  // With 41 bytes it is one past what is shown, so it must come out as 40 letters, the closing
  // quote and then the dots.
  const std::string longer = shown + "y";
  // The loop variable keeps the text behind c_str() alive until describeBadArgument has read
  // badText.
  for (const std::string& argument : {shown, longer}) {
    Message quoted{};
    describeBadArgument(quoted, read({"12", argument.c_str(), "5", "10"}, &settings));
    EXPECT_EQ(std::string(view(quoted)), "argument 2: '" + shown +
                                             (argument == shown ? "'" : "'...") +
                                             " is not an integer from -32768 to 32767");
  }

  struct Case {
    std::vector<const char*> arguments;
    const char* warning;  // nullptr: no warning
  };
  const Case kCases[] = {
      {{}, nullptr},
      {{"1", "2", "3", "4"}, nullptr},
      {{"12 6", "5"},
       "3 arguments given, a run takes 4 or none: scoring with the defaults 20 10 5 10"},
      {{"12"}, "1 argument given, a run takes 4 or none: scoring with the defaults 20 10 5 10"},
      {{"1 2 3 4 5 6 7 8"},
       "8 arguments given, a run takes 4 or none: scoring with the defaults 20 10 5 10"},
  };
  // The count is of words, not argv texts: "12 6" and "5" make 3. Eight words must be reported as
  // 8 although the splitter keeps just the first five.
  for (const Case& c : kCases) {
    Message warning{};
    bool warned = describeArgumentCount(warning, read(c.arguments, &settings));
    EXPECT_EQ(warned, c.warning != nullptr);
    if (c.warning != nullptr) {
      EXPECT_EQ(std::string(view(warning)), c.warning);
    }
  }
}

}  // namespace
