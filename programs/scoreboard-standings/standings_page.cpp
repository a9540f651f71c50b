/*
 * Turns ranked standings into text: an HTML table in a page buffer, a tab-separated list, and a
 * part's title as a line. The table and the list both take the rows in the order they stand, so
 * ranking and awards have to be done first. Both also take their part columns from two places, the
 * headings from the parts and the cells from pointsOf, so the parts must match those added, in
 * number and order.
 */
#include "programs/scoreboard-standings/standings_page.h"

#include <algorithm>
#include <charconv>

#include "base/tsv.h"
#include "report/name_cell.h"
#include "report/page.h"
#include "report/title_text.h"

namespace {

constexpr std::string_view kTableOpen =
    "<table class=\"standings\" border=\"1\" cellpadding=\"4\" cellspacing=\"0\" "
    "style=\"border-collapse: collapse\">";
constexpr std::string_view kNoPart =
    "  <td align=\"right\" class=\"absent\" title=\"took no part\">&ndash;</td>";
constexpr std::string_view kNumberCellOpen = "  <td align=\"right\">";
constexpr std::string_view kNameCellOpen = "  <td align=\"left\" nowrap>";
constexpr std::string_view kCellClose = "</td>";

// The award column's word; the row's class is the award's name.
constexpr std::string_view kAwardWords[] = {"", "Gold", "Silver", "Bronze"};

// The room the lines can take at their longest, for the page's buffer: a
// number's line, a part's in a row, the rest of a row, and a title's.
constexpr std::size_t kLongestNumberLine =
    kNumberCellOpen.size() + kLongestNumber + kCellClose.size() + kCrLf.size();
constexpr std::size_t kLongestPartLine =
    std::max(kNoPart.size() + kCrLf.size(), kLongestNumberLine);
// Place and total use two of the three number lines. The third and the 64 bytes leave room for the
// row's tags, the end of the name cell and the award cell, which takes 32 bytes at its longest,
// with Silver or Bronze.
constexpr std::size_t kLongestRowLines =
    3 * kLongestNumberLine + kNameCellOpen.size() + sizeof(NameCellText::bytes) + 64;
// Room for each title byte to grow sixfold, and for the 27 bytes of tags and line end around it.
constexpr std::size_t kLongestTitleLine = 6 * kMostTitleBytes + 32;

void appendNameCellLine(PageText& page, const Directory& directory, const StandingsRow& row) {
  std::string_view fileName = view(row.fileName);
  appendText(page, kNameCellOpen);
  // The cell is written straight into the buffer, and the length is then set from the end that
  // writeNameCell returns. The room for it is the NameCellText part of kLongestRowLines, which has
  // to keep up with any longer cell.
  char* to = page.bytes.get() + page.length;
  to = writeNameCell(to, directory, findEntry(directory, fileName), fileName);
  page.length = static_cast<std::size_t>(to - page.bytes.get());
  appendText(page, kCellClose);
  appendText(page, kCrLf);
}

void appendRow(PageText& page, const Standings& standings, std::size_t at,
               const Directory& directory, bool withAwards) {
  const StandingsRow& row = standings.rows[at];
  if (withAwards && row.award != kNoAward) {
    appendCellLine(page, "<tr class=\"", awardName(row.award), "\">");
  } else {
    appendLine(page, "<tr>");
  }
  appendNumberCellLine(page, kNumberCellOpen, row.place, kCellClose);
  appendNameCellLine(page, directory, row);
  // A part the participant missed still gets a cell, or the later columns would shift left. A part
  // taken for 0 points shows 0, not the dash.
  for (const PartPoints& points : pointsOf(standings, at)) {
    if (points.tookPart) {
      appendNumberCellLine(page, kNumberCellOpen, points.points, kCellClose);
    } else {
      appendLine(page, kNoPart);
    }
  }
  appendNumberCellLine(page, kNumberCellOpen, row.total, kCellClose);
  // Indexed by the Award value, so kAwardWords must keep the order of the enum. A row without an
  // award gets an empty cell.
  if (withAwards) appendCellLine(page, "  <td align=\"left\">", kAwardWords[row.award], kCellClose);
  appendLine(page, "</tr>");
}

// The result points into digits and has no terminating zero, so it has to be used before the next
// call with the same buffer.
std::string_view number(int64_t value, char (&digits)[kLongestNumber]) {
  return {digits, static_cast<std::size_t>(
                      std::to_chars(digits, digits + sizeof digits, value).ptr - digits)};
}

}  // namespace

std::string_view formatStandings(const std::vector<Part>& parts, const Standings& standings,
                                 const Directory& directory, bool withAwards, PageText& page) {
  // Sized for the longest case before anything is written: 512 bytes for the fixed lines, then a
  // heading for each part, then each row with a cell for each part.
  startPageText(page,
                512 + parts.size() * kLongestTitleLine +
                    standings.rows.size() * (kLongestRowLines + parts.size() * kLongestPartLine));
  appendLine(page, kTableOpen);
  appendLine(page, "<tr>");
  appendLine(page, "  <th align=\"right\">Place</th>");
  appendLine(page, "  <th align=\"left\">Name</th>");
  for (const Part& part : parts)
    appendCellLine(page, "  <th align=\"right\">", titleText(part.title), "</th>");
  appendLine(page, "  <th align=\"right\">Total</th>");
  if (withAwards) appendLine(page, "  <th align=\"left\">Award</th>");
  appendLine(page, "</tr>");
  for (std::size_t at = 0; at < standings.rows.size(); ++at)
    appendRow(page, standings, at, directory, withAwards);
  appendLine(page, "</table>");
  // A view of the page's text, good only while page is kept and not written again.
  return view(page);
}

// One heading line, then one line a row, each ended by a bare newline. The columns are headed by
// the part's folder, not its title, and the award column is there even when no award was asked
// for.
std::string listStandings(const std::vector<Part>& parts, const Standings& standings,
                          const Directory& directory) {
  std::string list = "place\tmatching name\tname";
  for (const Part& part : parts) {
    list += "\t";
    appendTsvField(list, part.folder);
  }
  list += "\ttotal\taward\n";
  char digits[kLongestNumber];
  for (std::size_t at = 0; at < standings.rows.size(); ++at) {
    const StandingsRow& row = standings.rows[at];
    list += number(row.place, digits);
    list += "\t";
    appendTsvField(list, row.matchingName);
    list += "\t";
    std::string_view fileName = view(row.fileName);
    appendTsvField(list, nameCellText(directory, findEntry(directory, fileName), fileName));
    for (const PartPoints& points : pointsOf(standings, at)) {
      list += "\t";
      // The tab is already written, so a missed part is an empty field: 5 points, a missed part
      // and 0 points give 5, nothing, 0 and the total 5.
      if (points.tookPart) list += number(points.points, digits);
    }
    list += "\t";
    list += number(row.total, digits);
    list += "\t";
    list += awardName(row.award);
    list += "\n";
  }
  return list;
}

std::string formatPartTitle(const Part& part) {
  // The same titleText as in the table's heading, so the two read alike.
  std::string text = titleText(part.title);
  text += kCrLf;
  return text;
}
