/*
 * Tests parseDirectoryTsv on text in memory, with no platform or files. Each test parses into the
 * one directory below and then looks at the problems returned, the entries stored, or both. Stored
 * entries are compared as the lines tsvLine makes of them, so bytes that are not UTF-8 appear as
 * escapes.
 */
#include "programs/scoreboard-directory/tsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/append_all.h"

namespace {

// Shared by the tests: parseDirectoryTsv clears it before filling it, so nothing is left from an
// earlier parse.
Directory directory;

std::vector<std::string> entries() {
  std::vector<std::string> all;
  // Position 0 is not an entry, so the walk runs from 1 to count inclusive.
  for (int p = 1; p <= directory.count; ++p) all.push_back(tsvLine(directory.entries[p]));
  return all;
}

TEST(ParseDirectoryTsvTest, TakesEveryLineWithItsBytesAsTheyAre) {
  std::string text =
      "# key\tdisplay name\te-mail\r\n"
      "alice\tAlice Ærø\talice@example.org\r\n"
      "\n"
      "BOB\tBob \x82 Smith\to'bob@example.org\n"
      "carol\t\tcarol@example.org";  // no line end after the last line
  std::vector<TableProblem> problems = parseDirectoryTsv(text, false, directory);
  // A name that is not UTF-8 is taken with a warning: its page would show it wrong.
  ASSERT_EQ(problems.size(), 1u);
  // The header and the empty line count in the numbering, so BOB's line is the fourth although it
  // is the second record.
  EXPECT_EQ(problems[0].line, 4);
  EXPECT_TRUE(problems[0].warning);
  EXPECT_EQ(problems[0].message,
            "the display name 'Bob \\x82 Smith' is not UTF-8 (Excel's \"Text (Tab delimited)\" "
            "saves Windows-1252); save it as UTF-8");
  // The warned line is stored all the same, and so is an empty display name; only a key has to be
  // nonempty.
  EXPECT_EQ(entries(), (std::vector<std::string>{"alice\tAlice Ærø\talice@example.org\n",
                                                 "BOB\tBob \\x82 Smith\to'bob@example.org\n",
                                                 "carol\t\tcarol@example.org\n"}));
}

struct BadCase {
  const char* label;
  // Holds a single bad line, as the test expects exactly one problem from each text.
  std::string text;
  int line;
  std::string message;
};

// Exactly the 50 bytes a name or an address may have, so one more character makes 51. It must stay
// above kBadCases, which uses it while being initialized.
const std::string k50(50, 'x');

const BadCase kBadCases[] = {
    {"a key too long",
     "a\tA\ta@x\nb\tB\tb@x\nc\tC\tc@x\nd\tD\td@x\ne\tE\te@x\nf\tF\tf@x\n"
     "ALEXANDRA\tAlexandra\talex@x\n",
     7, "the key 'ALEXANDRA' is longer than 8 bytes (9)"},
    {"an empty key", "\tNobody\tn@x\n", 1, "the key is empty"},
    {"a slash in the key", "a/b\tA B\tab@x\n", 1,
     "the key 'a/b' holds a byte that a file name cannot hold ('/' or NUL)"},
    {"a NUL in the key, escaped", "a\\x00b\tA B\tab@x\n", 1,
     "the key 'a\\x00b' holds a byte that a file name cannot hold ('/' or NUL)"},
    {"a NUL in the key, as it is", std::string("a\0b\tA B\tab@x\n", 12), 1,
     "the key 'a\\x00b' holds a byte that a file name cannot hold ('/' or NUL)"},
    {"a display name too long", joined({"ann\t", k50, "y\tann@x\n"}), 1,
     "the display name is longer than 50 bytes (51)"},
    {"an e-mail too long", joined({"ann\tAnn\t", k50, "@\n"}), 1,
     "the e-mail is longer than 50 bytes (51)"},
    {"two fields", "ann\tAnn\n", 1,
     "expected 3 fields (key, display name, e-mail) separated by tabs, found 2 fields"},
    {"four fields", "ann\tAnn\tann@x\textra\n", 1,
     "expected 3 fields (key, display name, e-mail) separated by tabs, found 4 fields"},
    {"a header after the first line", "ann\tAnn\tann@x\n# comment\n", 2,
     "expected 3 fields (key, display name, e-mail) separated by tabs, found 1 field"},
    {"a repeated key", "ann\tAnn\tann@x\nbo\tBo\tbo@x\nANN\tAnn 2\tann2@x\n", 3,
     "the key 'ANN' repeats the key of line 1 (ASCII letter case aside); --allow-duplicates "
     "lets the later line win"},
};

// Checks the number of problems first, with an ASSERT, because problems[0] does not exist when
// there are none.
TEST(ParseDirectoryTsvTest, NamesTheLineAndTheFieldOfEachBadInput) {
  for (const BadCase& c : kBadCases) {
    std::vector<TableProblem> problems = parseDirectoryTsv(c.text, false, directory);
    ASSERT_EQ(problems.size(), 1u) << c.label;
    EXPECT_EQ(problems[0].line, c.line) << c.label;
    EXPECT_EQ(problems[0].message, c.message) << c.label;
  }
}

TEST(ParseDirectoryTsvTest, ReportsEveryBadLine) {
  std::vector<TableProblem> problems =
      parseDirectoryTsv("toolongkey\tA\ta\nok\tB\tb\n\tC\tc\n", false, directory);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 1);
  EXPECT_EQ(problems[1].line, 3);
}

TEST(ParseDirectoryTsvTest, DuplicatesAreAllowedOnRequestAndTheLastWins) {
  // Both records are kept, and it is the search that prefers the later one, matching Ann against
  // ANN.TXT regardless of letter case.
  ASSERT_TRUE(parseDirectoryTsv("ann\tFirst\t1\nAnn\tSecond\t2\n", true, directory).empty());
  EXPECT_EQ(directory.count, 2);
  EXPECT_EQ(findEntry(directory, "ANN.TXT"), 2);
}

TEST(ParseDirectoryTsvTest, AsManyRecordsAsARunReadsAtMost) {
  std::string text;
  // Spells the limit out as a number, so a change to the constant shows up here.
  for (int i = 1; i <= 32767; ++i) text += joined({"k", std::to_string(i), "\tName\tmail\n"});
  EXPECT_TRUE(parseDirectoryTsv(text, false, directory).empty());
  EXPECT_EQ(directory.count, 32767);
  text += "k32768\tName\tmail\n";
  std::vector<TableProblem> problems = parseDirectoryTsv(text, false, directory);
  ASSERT_EQ(problems.size(), 1u);
  // There is no header, so the line number equals the record number, and the first record over the
  // limit is the one named.
  EXPECT_EQ(problems[0].line, 32768);
  EXPECT_EQ(problems[0].message, "a 32768th record: scoreboard reads at most 32767");
}

}  // namespace
