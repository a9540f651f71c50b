/*
 * Tests parseContest on texts held in memory, so no file or platform is involved. The tests check
 * both of its results, the parts it fills and the problems it returns, from lines at their limits
 * and well-formed files to bad lines, doubtful titles, too many parts and none at all. Messages
 * are compared whole, so a change to their wording, or to a limit they quote, has to be made here
 * too.
 */
#include "programs/scoreboard-standings/contest_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The longest lengths still accepted; the test of bad lines holds the other side of both limits,
// one byte more.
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
  // The title is kept as written; an entity in it is not decoded at this stage.
  EXPECT_EQ(parts[0].title, "Apples &amp; pears");
  EXPECT_EQ(parts[0].line, 2);
  EXPECT_EQ(parts[0].settings.testCount, 12);
  // The argument is written $7 and ends at a CR LF, and neither the dollar sign nor the CR may
  // spoil the number.
  EXPECT_EQ(parts[0].settings.secondTierPoints, 7);
  // The file holds a backslash and a t here, which become a tab inside the title instead of
  // separating two fields.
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
  // One byte beyond each limit.
  const std::string k101(101, 't');
  const std::string k256(256, 'f');
  // The strings pass through two rounds of escapes, C++'s and then the table's: four backslashes
  // here are two in the file and one in the folder's name, and the message doubles it again when
  // it quotes the name. Each line yields one message because partProblem stops at the first check
  // that fails, in the order folder, title, arguments, repeated folder.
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
  // A good first line, for the last case to repeat in capitals. The many lines for pears are no
  // repeats of one another, since a line with an error never joins the parts that later lines are
  // compared with.
  std::string text = "apples\tApples\n";
  for (const Case& c : kCases) text += c.line + "\n";
  std::vector<Part> parts;
  std::vector<TableProblem> problems = parseContest(text, parts);
  EXPECT_TRUE(anyError(problems));
  // Must hold before the loop, which indexes problems by case.
  ASSERT_EQ(problems.size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(problems[i].line, static_cast<int>(i) + 2) << kCases[i].line;
    EXPECT_EQ(problems[i].message, kCases[i].message) << kCases[i].line;
    EXPECT_FALSE(problems[i].warning);
  }
}

// A title whose bytes are no UTF-8, as Excel's "Text (Tab delimited)" saves
// Windows-1252, is taken with a warning at its line, as the directory's names
// are; a byte written as \xHH is meant, and a line with an error says that alone.
TEST(ParseContestTest, WarnsOfATitleThatIsNotUtf8) {
  struct Case {
    const char* label;
    std::string line;
    // Empty when the line is refused, which the count of parts below relies on.
    std::string title;    // the part's title, when it is taken
    std::string message;  // the problem at the line, or empty
    bool warning;
  };
  const std::string kNotUtf8 =
      " is not UTF-8 (Excel's \"Text (Tab delimited)\" saves Windows-1252); save it as UTF-8";
  // A single backslash puts the raw byte in the text, a double one the four characters \xe9. Both
  // give the same title, but the check looks at the field as written, so only the raw byte is
  // warned of. In the last case the bad arguments end the line's handling before that check is
  // reached.
  const Case kCases[] = {
      {"Windows-1252", "pears\tCaf\xe9\t12 6 3 7", "Caf\xe9", "the title 'Caf\\xe9'" + kNotUtf8,
       true},
      {"a UTF-8 character cut short", "pears\tCaf\xc3", "Caf\xc3",
       "the title 'Caf\\xc3'" + kNotUtf8, true},
      {"UTF-8", "pears\tCaf\xc3\xa9", "Caf\xc3\xa9", "", false},
      {"the byte written as an escape", "pears\tCaf\\xe9", "Caf\xe9", "", false},
      {"a bad line with such a title", "pears\tCaf\xe9\t1 2", "",
       "the arguments '1 2' are 2 arguments; a part takes 4 (TESTS FIRST-TIER-LAST "
       "FIRST-TIER-POINTS SECOND-TIER-POINTS) or none",
       false},
  };
  for (const Case& c : kCases) {
    std::vector<Part> parts;
    std::vector<TableProblem> problems = parseContest("apples\tApples\n" + c.line + "\n", parts);
    if (c.message.empty()) {
      EXPECT_TRUE(problems.empty()) << c.label;
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.label;
      EXPECT_EQ(problems[0].line, 2) << c.label;
      EXPECT_EQ(problems[0].message, c.message) << c.label;
      EXPECT_EQ(problems[0].warning, c.warning) << c.label;
    }
    // A warning doesn't keep the part out: the good line's part is joined by the case's own unless
    // that line has an error.
    ASSERT_EQ(parts.size(), c.title.empty() ? 1u : 2u) << c.label;
    if (!c.title.empty()) {
      EXPECT_EQ(parts[1].title, c.title) << c.label;
    }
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
  // Nothing at all, a header alone, and empty lines with either line end. The one parts vector can
  // serve all three because parseContest clears it first.
  for (const char* text : {"", "# folder\ttitle\targuments\n", "\r\n\n"}) {
    std::vector<TableProblem> problems = parseContest(text, parts);
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_EQ(problems[0].line, 0);
    EXPECT_TRUE(anyError(problems));
  }
}

}  // namespace
