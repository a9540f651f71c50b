#include "programs/scoreboard-standings/contest_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ParseContestTest, TakesAFolderAndATitleOfTheirMostBytes) {
  std::vector<Part> parts;
  const std::string folder(kMostFolderBytes, 'f');
  const std::string title(kMostTitleBytes, 't');
  EXPECT_TRUE(parseContest(folder + "\t" + title + "\n", parts).empty());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].folder, folder);
  EXPECT_EQ(parts[0].title, title);
}

TEST(ParseContestTest, TakesEachPartWithItsTitleAndArguments) {
  std::vector<Part> parts;
  std::string text =
      "# folder\ttitle\targuments\r\n"
      "apples\tApples &amp; pears\t12 6 3 $7\r\n"
      "\n"
      "plums\tPlums\\tand more\t\n"
      "cherries\tCherries";  // no arguments, no line end
  EXPECT_TRUE(parseContest(text, parts).empty());
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].folder, "apples");
  EXPECT_EQ(parts[0].title, "Apples &amp; pears");
  EXPECT_EQ(parts[0].line, 2);
  EXPECT_EQ(parts[0].settings.testCount, 12);
  EXPECT_EQ(parts[0].settings.secondTierPoints, 7);
  EXPECT_EQ(parts[1].title, "Plums\tand more");
  EXPECT_EQ(parts[1].settings.testCount, kDefaultSettings.testCount);
  EXPECT_EQ(parts[2].line, 5);
  EXPECT_EQ(parts[2].settings.firstTierPoints, kDefaultSettings.firstTierPoints);
}

// Every kind of bad line at once, each said at its line, and no part of a
// file with an error is to be used.
TEST(ParseContestTest, SaysEveryBadLineAtItsLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::string k101(101, 't');
  const std::string k256(256, 'f');
  const Case kCases[] = {
      {"apples",
       "expected folder, title and arguments (the arguments may be left out) separated by tabs, "
       "found 1 field"},
      {"a\tb\tc\td",
       "expected folder, title and arguments (the arguments may be left out) separated by tabs, "
       "found 4 fields"},
      {"\tNo folder", "the folder is empty"},
      {"fruit/apples\tApples",
       "the folder 'fruit/apples' is not one name: a part's folder stands directly in the contest "
       "folder (no /, \\ or NUL)"},
      {"fruit\\\\apples\tApples",
       "the folder 'fruit\\\\apples' is not one name: a part's folder stands directly in the "
       "contest folder (no /, \\ or NUL)"},
      {"a\\x00b\tApples",
       "the folder 'a\\x00b' is not one name: a part's folder stands directly in the contest "
       "folder (no /, \\ or NUL)"},
      {"..\tUp", "the folder '..' is not a folder below the contest folder"},
      {".\tHere", "the folder '.' is not a folder below the contest folder"},
      {k256 + "\tLong", "the folder is longer than 255 bytes (256)"},
      {"pears\t", "the title is empty; it heads the part's column"},
      {"pears\t" + k101, "the title is longer than 100 bytes (101)"},
      {"pears\tPears\t12 6 3",
       "the arguments '12 6 3' are 3 arguments; a part takes 4 (TESTS "
       "FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS) or none"},
      {"pears\tPears\t--help",
       "the arguments '--help' are 1 argument; a part takes 4 (TESTS "
       "FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS) or none"},
      {"pears\tPears\t12 six 3 7", "argument 2: 'six' is not an integer from -32768 to 32767"},
      {"pears\tPears\t12 6 3 40000", "argument 4: '40000' is not an integer from -32768 to 32767"},
      {"APPLES\tApples again",
       "the folder 'APPLES' repeats the folder of line 1 (ASCII letter case aside)"},
  };
  std::string text = "apples\tApples\n";
  for (const Case& c : kCases) text += c.line + "\n";
  std::vector<Part> parts;
  std::vector<TableProblem> problems = parseContest(text, parts);
  EXPECT_TRUE(anyError(problems));
  ASSERT_EQ(problems.size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(problems[i].line, static_cast<int>(i) + 2) << kCases[i].line;
    EXPECT_EQ(problems[i].message, kCases[i].message) << kCases[i].line;
    EXPECT_FALSE(problems[i].warning);
  }
}

TEST(ParseContestTest, StopsAtThePartBeyondTheLimit) {
  std::string text;
  for (int i = 1; i <= kMaxParts + 2; ++i) {
    text += "p";
    text += std::to_string(i);
    text += "\tPart\n";
  }
  std::vector<Part> parts;
  std::vector<TableProblem> problems = parseContest(text, parts);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, kMaxParts + 1);
  EXPECT_EQ(problems[0].message, "a 51st part: the standings take at most 50");
}

TEST(ParseContestTest, AFileWithoutPartsIsAnError) {
  std::vector<Part> parts;
  for (const char* text : {"", "# folder\ttitle\targuments\n", "\r\n\n"}) {
    std::vector<TableProblem> problems = parseContest(text, parts);
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_EQ(problems[0].line, 0);
    EXPECT_TRUE(anyError(problems));
  }
}

}  // namespace
