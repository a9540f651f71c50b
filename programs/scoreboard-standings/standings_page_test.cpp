/*
 * Checks the standings' HTML table, tab-separated list, part heading and SVG chart against
 * contests built in memory. A test adds parts to a Standings through addFiles, ranks the rows and
 * gives awards where its output needs them, then compares the text with expected bytes or
 * fragments. The participant table, the directory and the page are shared between tests, so a test
 * whose names depend on the directory empties it first. smallContest builds the contest that
 * several of the tests have in common.
 */
#include "programs/scoreboard-standings/standings_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/append_all.h"
#include "programs/scoreboard-standings/chart.h"
#include "test_support/scored_part.h"

namespace {

ParticipantTable table;
Directory directory;
PageText page;

// Adds one part, so the order of the calls is the order of the parts. ASSERT_EQ needs a function
// returning void and leaves only this helper when it fails; the calling test goes on.
void addFiles(Standings& standings, const std::vector<std::pair<std::string, int32_t>>& files) {
  WholeNames names = fillScoredPart(table, files);
  ASSERT_EQ(addPart(standings, table, names).kind, PartAdded::kAdded);
}

// The page heads a part's column with its title, the tab-separated list with its folder, so the
// two differ here. Both titles hold characters that HTML must escape.
std::vector<Part> parts() {
  return {{"apples", "Apples <1>", kDefaultSettings, 1},
          {"pears", "Pears & \"plums\"", kDefaultSettings, 2}};
}

// Two parts, a participant with a record whose texts need escaping, one
// in each part alone, and awards.
Standings smallContest() {
  // The directory outlives a test, so entries of an earlier one would otherwise still be found
  // here.
  clearDirectory(directory);
  DirectoryEntry ana{};
  assign(ana.key, "ana");
  assign(ana.displayName, "Ana <b>O'Neill</b>");
  assign(ana.email, "ana@example.org");
  addEntry(directory, ana);
  Standings standings;
  // Totals come to 200 for ANA (150 + 50), 90 for CAROL and 40 each for BOB and DAVIDSON1, which
  // gives the places 1, 2, 3 and 3.
  addFiles(standings, {{"ANA.TXT", 150}, {"bob.txt", 40}, {"DAVIDSON1.TXT", 40}});
  addFiles(standings, {{"ana.txt", 50}, {"Carol.Txt", 90}});
  rankStandings(standings);
  // Awards go by place, so the rows are ranked first. One gold and one silver reach ANA and CAROL;
  // with no bronze asked, the two in place 3 get nothing.
  giveAwards(standings, {AwardRule::kCounts, 1, 1, 0});
  return standings;
}

// Opened as binary so that the CR LF line ends arrive unchanged on a platform that translates
// them. A file that cannot be opened gives an empty string, so the comparison with a page fails
// instead of the read.
std::string golden(const char* name) {
  std::ifstream file(std::string(SCOREBOARD_SOURCE_DIR) + "/test_support/golden/" + name,
                     std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(StandingsPageTest, HasTheBytesOfTheGoldenFile) {
  Standings standings = smallContest();
  EXPECT_EQ(formatStandings(parts(), standings, directory, true, page), golden("standings.htm"));
}

// One rule for every file, so that a title reads the same in each: an
// entity written in contest.tsv is text, and a control byte is shown.
TEST(StandingsPageTest, ATitleShowsTheSameInThePageTheChartAndThePartsHeading) {
  Standings standings = smallContest();
  std::vector<Part> named = parts();
  // The ampersand of the typed entity is escaped again, giving &amp;amp;, and the byte 0x1b
  // becomes the four characters \x1b, while a plain backslash stays single.
  named[1].title = "Apples &amp; pears\x1b[2J \\ 'x'";
  const std::string shown = "Apples &amp;amp; pears\\x1b[2J \\ &#39;x&#39;";
  EXPECT_NE(formatStandings(named, standings, directory, false, page)
                .find("  <th align=\"right\">" + shown + "</th>\r\n"),
            std::string::npos);
  // The chart lists the titles in its description, parted by a semicolon and a space; the closing
  // tag after this one shows that it is the last.
  EXPECT_NE(formatChart(named, standings).find("; " + shown + "</desc>"), std::string::npos);
  EXPECT_EQ(formatPartTitle(named[1]), shown + "\r\n");
}

TEST(StandingsPageTest, WithoutAwardsHasNoAwardColumnOrClass) {
  Standings standings = smallContest();
  std::string text(formatStandings(parts(), standings, directory, false, page));
  EXPECT_EQ(text.find("Award"), std::string::npos);
  EXPECT_EQ(text.find("class=\"gold\""), std::string::npos);
  // The header's cells are th, so a plain tr followed by a td belongs to a participant's row.
  EXPECT_EQ(text.find("<tr>\r\n  <td align=\"right\">1</td>\r\n"), text.find("<tr>\r\n  <td"));
}

TEST(StandingsPageTest, OfNobodyIsTheHeaderAlone) {
  EXPECT_EQ(formatStandings({}, Standings{}, directory, false, page),
            "<table class=\"standings\" border=\"1\" cellpadding=\"4\" cellspacing=\"0\" "
            "style=\"border-collapse: collapse\">\r\n"
            "<tr>\r\n"
            "  <th align=\"right\">Place</th>\r\n"
            "  <th align=\"left\">Name</th>\r\n"
            "  <th align=\"right\">Total</th>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
}

// The page asks for its room before it writes a byte: at the longest of
// every line (the most parts, each title all entities, every name and
// address all entities, the widest numbers and award) it stays within it.
TEST(StandingsPageTest, TheLongestPageStaysWithinTheRoomItAsksFor) {
  clearDirectory(directory);
  DirectoryEntry longest{};
  assign(longest.key, "KEY");
  // A quotation mark takes one byte in the field but a whole entity on the page, so a field full
  // of them gives the longest cell.
  assign(longest.displayName, std::string(kFieldBytes, '"'));
  assign(longest.email, std::string(kFieldBytes, '"'));
  addEntry(directory, longest);
  std::vector<Part> many;
  Standings standings;
  for (int part = 0; part < kMaxParts; ++part) {
    many.push_back({joined({"p", number(part)}), std::string(kMostTitleBytes, '"'),
                    kDefaultSettings, part + 1});
    // Over the 50 parts KEY sums to 50 x -2147483648 = -107374182400, which needs a total wider
    // than 32 bits. OTHER ends 50 points higher and takes place 1, KEY place 2.
    addFiles(standings, {{"KEY.TXT", INT32_MIN}, {"OTHER.TXT", INT32_MIN + 1}});
  }
  rankStandings(standings);
  // Two bronzes and nothing above them cover places 1 and 2, so both rows carry an award's class
  // and cell.
  giveAwards(standings, {AwardRule::kCounts, 0, 0, 2});
  std::string_view text = formatStandings(many, standings, directory, true, page);
  EXPECT_LE(page.length, page.capacity);
  EXPECT_NE(text.find("<tr class=\"bronze\">"), std::string_view::npos);
  EXPECT_NE(text.find("-107374182400</td>"), std::string_view::npos) << "50 x INT32_MIN";
}

TEST(StandingsListTest, IsTheTableAsTabSeparatedFields) {
  // The list leaves markup as it is, where the page escapes it. DAVIDSON1.TXT has 13 bytes and its
  // name field keeps the first 12, while the matching name is taken from the whole. A part not
  // taken is an empty field, and a row without an award ends in a tab.
  Standings standings = smallContest();
  EXPECT_EQ(listStandings(parts(), standings, directory),
            "place\tmatching name\tname\tapples\tpears\ttotal\taward\n"
            "1\tANA\tAna <b>O'Neill</b>\t150\t50\t200\tgold\n"
            "2\tCAROL\tCarol.Txt\t\t90\t90\tsilver\n"
            "3\tBOB\tbob.txt\t40\t\t40\t\n"
            "3\tDAVIDSON1\tDAVIDSON1.TX\t40\t\t40\t\n");
}

TEST(ChartTest, BandsAreTotalsOrRoundRangesOfThem) {
  struct Case {
    std::vector<int32_t> totals;
    std::vector<ChartBand> bands;
  };
  std::vector<ChartBand> ones;
  // The range 0 to 39 still fits one band a total, 40 in all; the next case, 0 to 40, would need
  // 41 and so goes to bands of 2.
  for (int64_t total = 0; total <= 39; ++total) ones.push_back({total, total, total % 13 == 0});
  // Bands of 10 would make 73.
  std::vector<ChartBand> twenties;
  // Bands start at multiples of their width, rounded down: -15 falls in the band from -20, not in
  // one from 0. The last band holds both 700 and 705, and the empty ones between are kept with a
  // count of 0.
  for (int64_t from = -20; from <= 700; from += 20)
    twenties.push_back({from, from + 19, from == -20 ? 1 : from == 700 ? 2 : 0});
  const Case kCases[] = {
      {{7}, {{7, 7, 1}}},
      {{10, 12, 12}, {{10, 10, 1}, {11, 11, 0}, {12, 12, 2}}},
      {{0, 13, 26, 39}, ones},
      {{0, 40},
       {{0, 1, 1},   {2, 3, 0},   {4, 5, 0},   {6, 7, 0},   {8, 9, 0},   {10, 11, 0}, {12, 13, 0},
        {14, 15, 0}, {16, 17, 0}, {18, 19, 0}, {20, 21, 0}, {22, 23, 0}, {24, 25, 0}, {26, 27, 0},
        {28, 29, 0}, {30, 31, 0}, {32, 33, 0}, {34, 35, 0}, {36, 37, 0}, {38, 39, 0}, {40, 41, 1}}},
      {{-15, 700, 705}, twenties},
  };
  for (const Case& c : kCases) {
    Standings standings;
    std::vector<std::pair<std::string, int32_t>> files;
    // Names are numbered by position, so equal totals still belong to different participants.
    for (int32_t total : c.totals)
      files.emplace_back(std::to_string(files.size()).append(".txt"), total);
    addFiles(standings, files);
    // No ranking is needed before this: addPart already keeps the totals.
    std::vector<ChartBand> bands = chartBands(standings);
    ASSERT_EQ(bands.size(), c.bands.size()) << c.totals.size();
    EXPECT_LE(bands.size(), static_cast<std::size_t>(kMostBands));
    for (std::size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].from, c.bands[i].from) << i;
      EXPECT_EQ(bands[i].to, c.bands[i].to) << i;
      EXPECT_EQ(bands[i].count, c.bands[i].count) << i;
    }
  }
}

TEST(ChartTest, MarksEachAwardGivenAndEscapesItsText) {
  Standings standings = smallContest();
  std::vector<Part> named = parts();
  named[1].title = "Pears & \x1b[31m<plums>\xFF";
  std::string svg = formatChart(named, standings);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(svg.starts_with(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "viewBox=\"0 0 480 360\" width=\"100%\" style=\"max-width: 720px\" role=\"img\" "
      "aria-labelledby=\"title desc\" font-family=\"sans-serif\" font-size=\"16\">\n<title "))
      << svg;
  EXPECT_NE(svg.find("<line x1=\"60\" y1=\"300\" x2=\"456\" y2=\"300\" stroke=\"#000000\"/>\n"),
            std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("<desc id=\"desc\">Parts: Apples &lt;1&gt;; Pears &amp; \\x1b[31m&lt;plums&gt;"
                     "\\xff</desc>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">gold from 200</text>"), std::string::npos);
  EXPECT_NE(svg.find(">silver from 90</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">bronze from"), std::string::npos) << "no bronze was given";
  EXPECT_NE(svg.find("<title id=\"title\">Totals of 4 participants</title>"), std::string::npos);
  // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and fail
  // the comparison.
  for (char c : svg) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
}

// The number in attribute name of the first element from at on.
int attributeAt(const std::string& svg, std::size_t at, const std::string& name) {
  // The space before the name and the equals sign after it keep x from matching x1 or the end of a
  // longer name. Those two and the opening quotation mark are the 3 characters skipped, and stoi
  // stops at the closing one.
  std::size_t found = svg.find(" " + name + "=\"", at);
  return found == std::string::npos ? -1 : std::stoi(svg.substr(found + name.size() + 3));
}

// Where an award goes to several totals, its line marks the lowest of them:
// it stands within that total's bar and no other.
TEST(ChartTest, AnAwardOfSeveralTotalsIsMarkedAtItsLowest) {
  Standings standings;
  addFiles(standings, {{"a.txt", 30},
                       {"b.txt", 30},
                       {"c.txt", 25},
                       {"d.txt", 20},
                       {"e.txt", 15},
                       {"f.txt", 15},
                       {"g.txt", 10}});
  rankStandings(standings);
  // The places are 1, 1, 3, 4, 5, 5 and 7. Three golds reach place 3, so gold goes down to 25; two
  // silvers reach place 5, so silver covers 20 and both totals of 15.
  giveAwards(standings, {AwardRule::kCounts, 3, 2, 0});
  std::string svg = formatChart(parts(), standings);
  // Finds the bar by its data-from value, then steps back to the start of its rect, as x and width
  // may stand before that attribute. The totals span 10 to 30, few enough for a band each, so
  // data-from is the total itself.
  auto barOf = [&](int total) {
    return svg.rfind("<rect", svg.find(" data-from=\"" + std::to_string(total) + "\""));
  };
  const struct {
    const char* award;
    int lowest;
    int highest;
  } kLines[] = {{"gold", 25, 30}, {"silver", 15, 20}};
  for (const auto& line : kLines) {
    std::size_t at = svg.find(std::string("<line class=\"") + line.award + "\"");
    ASSERT_NE(at, std::string::npos) << line.award;
    int x = attributeAt(svg, at, "x1");
    for (int total : {line.lowest, line.highest}) {
      std::size_t bar = barOf(total);
      int left = attributeAt(svg, bar, "x");
      int right = left + attributeAt(svg, bar, "width");
      // One unit of play on the left lets the line stand just before the bar's edge.
      bool within = left - 1 <= x && x <= right;
      EXPECT_EQ(within, total == line.lowest) << line.award << " at " << x << ", bar of " << total;
    }
    EXPECT_NE(svg.find(std::string(">") + line.award + " from " + std::to_string(line.lowest) +
                       "</text>"),
              std::string::npos);
  }
}

}  // namespace
