#include "report/page.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "test_support/expected_page.h"

namespace {

using expected_page::kColumnHeader;
using expected_page::kHeaderRows;
using expected_page::kLegendRows;
using expected_page::row;

ParticipantTable table;
Directory noDirectory;
PageText page;

Participant participant(const char* fileName, int32_t total, const char* outcomes) {
  Participant p{};
  assign(p.fileName, fileName);
  p.total = total;
  for (int t = 1; outcomes[t - 1] != '\0'; ++t) {
    char c = outcomes[t - 1];
    p.results[t].status = c == '.' ? 1 : 0;
    p.results[t].code = c == 'T' ? -1 : c == 'O' ? 1 : c == '?' ? 7 : c == '<' ? -2 : 0;
  }
  return p;
}

// The page of the table's entries in the table's own order.
std::string formatted(const Settings& settings) {
  std::vector<int> order(static_cast<std::size_t>(table.count));
  std::iota(order.begin(), order.end(), 1);
  formatPage(settings, table, order, noDirectory, page);
  return std::string(view(page));
}

TEST(ColumnHeaderTest, ReplacesEverySpaceWithAnEntity) { EXPECT_EQ(columnHeader(), kColumnHeader); }

TEST(MarksTest, ShowsAFullStopForAPassAndTheReasonLetterOtherwise) {
  struct Case {
    const char* label;
    const char* outcomes;
    int16_t testCount;
    std::string marks;
  };
  const std::string pass = "&nbsp; .";
  std::string allButTwo;
  for (int t = 1; t <= 20; ++t) allButTwo += t == 3 ? "&nbsp; T" : t == 20 ? "&nbsp; F" : pass;
  const Case kCases[] = {
      {"all but tests 3 and 20", "..T................F", 20, allButTwo},
      {"every letter", "TFO.?", 5, "&nbsp; T&nbsp; F&nbsp; O&nbsp; .&nbsp; ?"},
      {"a code below -1", "<", 1, "&nbsp; ?"},
      {"only testCount marks", ".....TTTTT", 5, pass + pass + pass + pass + pass},
      {"no tests", "....", 0, ""},
      {"negative test count", "....", -1, ""},
  };
  for (const Case& c : kCases) {
    Participant p = participant("A.TXT", 0, c.outcomes);
    MarksText marks = marksOf(p, Settings{c.testCount, 10, 5, 10});
    EXPECT_EQ(std::string(view(marks)), c.marks) << c.label;
  }
}

TEST(MarksTest, OnlyStatusOneIsAPass) {
  Participant p{};
  p.results[1] = {2, -1, 0};
  p.results[2] = {-1, 1, 0};
  p.results[3] = {1, 1, 0};
  MarksText marks = marksOf(p, Settings{3, 10, 5, 10});
  EXPECT_EQ(std::string(view(marks)), "&nbsp; T&nbsp; O&nbsp; .");
}

TEST(FormatPageTest, EmptyTableGivesHeaderAndLegendOnly) {
  resizeTable(table, 0);
  std::string text = formatted(kDefaultSettings);
  EXPECT_EQ(text, kHeaderRows + kLegendRows);
  EXPECT_EQ(text.size(), 973u);
}

TEST(FormatPageTest, WritesOneRowPerParticipantInTableOrder) {
  resizeTable(table, 3);
  table.entries[1] = participant("BOB.TXT", 15, "..F");
  table.entries[2] = participant("ALICE.TXT", 0, "TO.");
  table.entries[3] = participant("EVE.TXT", -15, "...");
  std::string text = formatted(Settings{3, 10, 5, 10});
  EXPECT_EQ(text, kHeaderRows + row("BOB.TXT", "&nbsp; .&nbsp; .&nbsp; F", "15") +
                      row("ALICE.TXT", "&nbsp; T&nbsp; O&nbsp; .", "0") +
                      row("EVE.TXT", "&nbsp; .&nbsp; .&nbsp; .", "-15") + kLegendRows);
}

TEST(FormatPageTest, NoTestsGiveEmptyMarkCells) {
  resizeTable(table, 1);
  table.entries[1] = participant("A.TXT", 0, "..");
  EXPECT_EQ(formatted(Settings{0, 10, 5, 10}), kHeaderRows + row("A.TXT", "", "0") + kLegendRows);
}

TEST(FormatPageTest, FileNamesCannotAddMarkup) {
  resizeTable(table, 1);
  table.entries[1] = participant("<b>'&\".TXT", 0, "");
  EXPECT_EQ(formatted(Settings{0, 10, 5, 10}),
            kHeaderRows + row("&lt;b&gt;&#39;&&quot;.TXT", "", "0") + kLegendRows);
}

}  // namespace
