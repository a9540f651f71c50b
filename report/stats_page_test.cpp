#include "report/stats_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/stats_chart.h"

namespace {

// A participant whose tests end as the letters say, as the page marks
// them: '.' passed, T, F and O by the reason code, '?' a code without a
// letter, and 's' a status other than 0 or 1 with the code of F.
Participant participant(const char* outcomes) {
  Participant p{};
  for (int t = 1; outcomes[t - 1] != '\0'; ++t) {
    char c = outcomes[t - 1];
    p.results[t].status = static_cast<int16_t>(c == '.' ? 1 : c == 's' ? 2 : 0);
    p.results[t].code = static_cast<int16_t>(c == 'T' ? -1 : c == 'O' ? 1 : c == '?' ? 9 : 0);
  }
  return p;
}

ParticipantTable tableOf(const std::vector<const char*>& rows) {
  ParticipantTable table;
  for (const char* outcomes : rows) table.entries.push_back(participant(outcomes));
  table.count = static_cast<int16_t>(rows.size());
  return table;
}

using Endings = std::array<int, kTestEndings>;

TEST(TestOutcomesTest, CountsEachTestByTheLetterOfItsMark) {
  ParticipantTable table = tableOf({".T.?.", ".F.s.", ".O..T", "..OF."});
  std::vector<TestOutcomes> outcomes = countOutcomes(table, {5, 2, 7, -3});
  ASSERT_EQ(outcomes.size(), 5u);
  const Endings kExpected[] = {
      {4, 0, 0, 0, 0}, {1, 1, 1, 1, 0}, {3, 0, 0, 1, 0}, {1, 0, 2, 0, 1}, {3, 1, 0, 0, 0}};
  const int kPoints[] = {7, 7, -3, -3, -3};
  for (std::size_t test = 0; test < outcomes.size(); ++test) {
    EXPECT_EQ(outcomes[test].endings, kExpected[test]) << "test " << test + 1;
    EXPECT_EQ(outcomes[test].points, kPoints[test]) << "test " << test + 1;
  }
}

TEST(TestOutcomesTest, CoversTheTestsAPageShows) {
  ParticipantTable table = tableOf({"...................."});
  struct Case {
    int16_t tests;
    std::size_t counted;
  };
  for (Case c : {Case{20, 20}, Case{1, 1}, Case{0, 0}, Case{-1, 0}}) {
    EXPECT_EQ(countOutcomes(table, {c.tests, 10, 5, 10}).size(), c.counted) << c.tests;
  }
  EXPECT_EQ(countOutcomes(ParticipantTable{}, {3, 1, 5, 10})[2].endings, (Endings{}));
}

TestOutcomes outcome(int points, Endings endings) { return {points, endings}; }

TEST(StatsPageTest, ListsEveryTestOfEveryPartAsTabSeparatedCounts) {
  std::vector<PartOutcomes> parts = {
      {"apples", "Apples", 3, {outcome(5, {3, 0, 0, 0, 0}), outcome(10, {0, 1, 1, 1, 0})}},
      {"pears\tx", "Pears", 1, {outcome(2, {0, 0, 0, 0, 1})}}};
  EXPECT_EQ(listOutcomes(parts),
            "part\ttest\tpoints\tpassed\ttime limit\tno output file\tnot optimal\tother code\n"
            "apples\t1\t5\t3\t0\t0\t0\t0\n"
            "apples\t2\t10\t0\t1\t1\t1\t0\n"
            "pears\\tx\t1\t2\t0\t0\t0\t0\t1\n");
}

TEST(StatsPageTest, ShowsEachTestWithItsShareAndMarksNobodyAndEverybody) {
  std::vector<PartOutcomes> parts = {
      {"pears",
       "Pears & <plums>",
       200,
       {outcome(5, {200, 0, 0, 0, 0}), outcome(5, {0, 200, 0, 0, 0}),
        outcome(10, {1, 0, 199, 0, 0}), outcome(10, {199, 0, 0, 1, 0})}},
      {"none", "Nobody's", 0, {outcome(3, {0, 0, 0, 0, 0})}}};
  std::string page = formatStatsPage(parts);
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n"
                       "<meta charset=\"utf-8\">\r\n"));
  EXPECT_TRUE(page.ends_with("</table>\r\n</body>\r\n</html>\r\n"));
  EXPECT_NE(page.find("<img class=\"chart\" src=\"stats.svg\""), std::string::npos);
  const std::string kPears =
      "<h2>Pears &amp; &lt;plums&gt;</h2>\r\n"
      "<p>200 participants</p>\r\n"
      "<table class=\"stats\" border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\r\n"
      "<tr><th>Test</th><th>Points</th><th>Passed</th><th>Time limit</th><th>No output file</th>"
      "<th>Not optimal</th><th>Other code</th><th>Share passed</th><th></th></tr>\r\n"
      "<tr class=\"everybody\"><td>1</td><td>5</td><td>200</td><td>0</td><td>0</td><td>0</td>"
      "<td>0</td><td>100%</td><td align=\"left\">everybody passed</td></tr>\r\n"
      "<tr class=\"nobody\"><td>2</td><td>5</td><td>0</td><td>200</td><td>0</td><td>0</td>"
      "<td>0</td><td>0%</td><td align=\"left\">nobody passed</td></tr>\r\n"
      "<tr><td>3</td><td>10</td><td>1</td><td>0</td><td>199</td><td>0</td>"
      "<td>0</td><td>&lt;1%</td><td align=\"left\"></td></tr>\r\n"
      "<tr><td>4</td><td>10</td><td>199</td><td>0</td><td>0</td><td>1</td>"
      "<td>0</td><td>99%</td><td align=\"left\"></td></tr>\r\n"
      "</table>\r\n";
  EXPECT_NE(page.find(kPears), std::string::npos) << page;
  // Without participants a test is neither nobody's nor everybody's.
  EXPECT_NE(page.find("<p>0 participants</p>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>1</td><td>3</td><td>0</td><td>0</td><td>0</td><td>0</td>"
                      "<td>0</td><td></td><td align=\"left\"></td></tr>\r\n"),
            std::string::npos);
}

TEST(StatsPageTest, OneFolderHasNoPartHeading) {
  std::string page = formatStatsPage({{"", "", 1, {outcome(5, {1, 0, 0, 0, 0})}}});
  EXPECT_EQ(page.find("<h2>"), std::string::npos);
  EXPECT_NE(page.find("<p>1 participant</p>"), std::string::npos);
}

TEST(StatsChartTest, DrawsABarATestOfEachPart) {
  std::vector<PartOutcomes> parts = {
      {"apples",
       "Apples <1>",
       4,
       {outcome(5, {4, 0, 0, 0, 0}), outcome(5, {0, 4, 0, 0, 0}), outcome(5, {1, 3, 0, 0, 0})}},
      {"pears", "Pears", 2, {outcome(5, {1, 1, 0, 0, 0})}}};
  std::string svg = formatStatsChart(parts);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  // Opened as the standings' chart is, two panels high.
  EXPECT_TRUE(svg.starts_with(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "viewBox=\"0 0 480 380\" width=\"100%\" style=\"max-width: 720px\" role=\"img\" "
      "aria-labelledby=\"title\" font-family=\"sans-serif\" font-size=\"16\">\n<title "))
      << svg;
  EXPECT_NE(svg.find("<line x1=\"56\" y1=\"156\" x2=\"464\" y2=\"156\" stroke=\"#000000\"/>\n"),
            std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find(">Apples &lt;1&gt;: 4 participants</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Pears: 2 participants</text>"), std::string::npos);
  EXPECT_NE(svg.find("<rect class=\"bar everybody\" x=\"57\" y=\"36\" width=\"134\" height=\"120\" "
                     "data-test=\"1\" data-passed=\"4\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<rect class=\"bar nobody\" x=\"193\" y=\"153\" width=\"134\" height=\"3\" "
                     "data-test=\"2\" data-passed=\"0\""),
            std::string::npos);
  EXPECT_NE(svg.find("<rect class=\"bar\" x=\"329\" y=\"126\" width=\"134\" height=\"30\" "
                     "data-test=\"3\" data-passed=\"1\""),
            std::string::npos);
  EXPECT_NE(svg.find("<title>test 3: 1 of 4 passed</title>"), std::string::npos);
  // The second panel stands below the first.
  EXPECT_NE(svg.find("<rect class=\"bar\" x=\"57\" y=\"286\" width=\"408\" height=\"60\" "
                     "data-test=\"1\" data-passed=\"1\""),
            std::string::npos);
}

}  // namespace
