/*
 * Checks how a table is read and how its problems are worded, on a FakePlatform that holds the
 * files and standard input and collects what is written. One list of cases drives readTable
 * through texts it accepts and files it turns down, comparing result, text and problems. The later
 * tests compare whole messages, so a word changed in the code has to change here too.
 */
#include "programs/common/people_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_error.h"
#include "test_support/fake_platform.h"
#include "test_support/system_codes.h"

namespace {

// Its fields show up in the expected messages: 1 << 20 bytes as "1 MiB", "50 parts" after it, and
// the hint in parentheses after a failed open.
const TableKind kParts = {"tool", 1 << 20, "50 parts", "run tool where it is"};

struct ReadCase {
  const char* label;
  const char* path;
  std::optional<std::string> file;  // none: not there
  bool read;
  std::string text;
  // A row that gives just a line and a message expects an error, since warning is false by
  // default.
  std::vector<TableProblem> problems;
};

// Asked of the system rather than written out, because the wording for a missing file differs
// between systems.
std::string notThere() { return std::string(describeSystemError(systemCode(ENOENT))); }

TEST(PeopleTableTest, ReadsTheWholeFileAsTextOrSaysWhyNot) {
  // Exactly 1048576 bytes, which must still be read; the case with one more line end must fail, so
  // the limit itself is allowed.
  const std::string largest(kParts.mostBytes, '\n');
  // The byte-order mark stands in a literal of its own because "\xBFa" would read the a as another
  // hex digit. The UTF-16 texts give their lengths, 6 and 4, since they hold NULs that would
  // otherwise end them early.
  const ReadCase kCases[] = {
      {"a table", "t.tsv", "a\tb\r\n", true, "a\tb\r\n", {}},
      {"a byte-order mark",
       "t.tsv",
       "\xEF\xBB\xBF"
       "a\tb\n",
       true,
       "a\tb\n",
       {{1, "dropped the UTF-8 byte-order mark at its start", true}}},
      {"UTF-16, little-endian",
       "t.tsv",
       std::string("\xFF\xFE"
                   "a\0\t\0",
                   6),
       false,
       {},
       {{0, "is UTF-16, which tool cannot read; save it as UTF-8"}}},
      {"UTF-16, big-endian",
       "t.tsv",
       std::string("\xFE\xFF\0a", 4),
       false,
       {},
       {{0, "is UTF-16, which tool cannot read; save it as UTF-8"}}},
      {"as large as a table may be", "t.tsv", largest, true, largest, {}},
      {"a byte larger",
       "t.tsv",
       largest + "\n",
       false,
       {},
       {{0, "is larger than 1 MiB, more than 50 parts need"}}},
      {"not there",
       "t.tsv",
       std::nullopt,
       false,
       {},
       {{0, "cannot open it: " + notThere() + " (run tool where it is)"}}},
      {"standard input", "-", std::nullopt, true, "from\tinput\n", {}},
  };
  for (const ReadCase& c : kCases) {
    FakePlatform platform;
    // A row without a file leaves the path unknown to the platform, which is the "not there" case.
    if (c.file) platform.addFile(c.path, *c.file);
    platform.standardInput = "from\tinput\n";
    std::string text;
    std::vector<TableProblem> problems;
    EXPECT_EQ(readTable(platform, c.path, kParts, &text, &problems), c.read) << c.label;
    if (c.read) {
      EXPECT_EQ(text, c.text) << c.label;
    }
    // Stops here on a difference, as the loop below uses one index for both lists.
    ASSERT_EQ(problems.size(), c.problems.size()) << c.label;
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_EQ(problems[i].line, c.problems[i].line) << c.label;
      EXPECT_EQ(problems[i].message, c.problems[i].message) << c.label;
      EXPECT_EQ(problems[i].warning, c.problems[i].warning) << c.label;
    }
    // The byte-order mark case is read with a warning, so this also checks that a warning alone is
    // no error.
    EXPECT_EQ(anyError(problems), !c.read) << c.label;
    // Holds for the failed reads too: each way out of readTable has to close what it opened.
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

// With an empty hint the message ends after the cause, without empty parentheses.
TEST(PeopleTableTest, AKindWithoutAHintSaysTheCauseAlone) {
  FakePlatform platform;
  std::string text;
  std::vector<TableProblem> problems;
  EXPECT_FALSE(
      readTable(platform, "t.tsv", {"tool", 16 << 20, "32767 records", {}}, &text, &problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].message, "cannot open it: " + notThere());
}

TEST(PeopleTableTest, SaysEachProblemAtItsLineOrOfTheFile) {
  FakePlatform platform;
  sayProblems(platform, "tool", "..\\t.tsv",
              {{0, "holds nothing"}, {3, "the key is empty"}, {1, "a mark", true}});
  EXPECT_EQ(platform.diagnostics,
            "tool: ..\\t.tsv: error: holds nothing\n"
            "..\\t.tsv:3: error: the key is empty\n"
            "..\\t.tsv:1: warning: a mark\n");
  EXPECT_EQ(platform.console, "");
}

TEST(PeopleTableTest, WordsAboutFieldsHaveOneForm) {
  EXPECT_EQ(longerThan("the title", 100, 101), "the title is longer than 100 bytes (101)");
  // The escape byte 0x1b has to come out as the four characters \x1b, so that a field cannot send
  // control codes to the terminal.
  EXPECT_EQ(repeatsLine("key", "ann\x1b", 12),
            "the key 'ann\\x1b' repeats the key of line 12 (ASCII letter case aside)");
  // The ordinal is one above the limit: 50 gives 51st, 32767 gives 32768th and 1 gives 2nd.
  EXPECT_EQ(oneTooMany("part", 50, "the standings take at most"),
            "a 51st part: the standings take at most 50");
  EXPECT_EQ(oneTooMany("record", 32767, "scoreboard reads at most"),
            "a 32768th record: scoreboard reads at most 32767");
  EXPECT_EQ(oneTooMany("part", 1, "it takes at most"), "a 2nd part: it takes at most 1");
  // Just the count 1 takes the singular; 0 is "0 fields".
  EXPECT_EQ(fieldCountProblem("3 fields", 1), "expected 3 fields separated by tabs, found 1 field");
  EXPECT_EQ(fieldCountProblem("3 fields", 0),
            "expected 3 fields separated by tabs, found 0 fields");
  // Of 50 bytes the first 40 are shown, and the dots stand outside the closing quote.
  EXPECT_EQ(quotedText(std::string(50, 'x')), "'" + std::string(40, 'x') + "'...");
}

}  // namespace
