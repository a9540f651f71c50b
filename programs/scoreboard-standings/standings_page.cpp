#include "programs/scoreboard-standings/standings_page.h"

#include <algorithm>

#include "base/append_all.h"
#include "base/printable.h"
#include "base/tsv.h"
#include "report/name_cell.h"
#include "report/title_text.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

constexpr std::string_view kTableOpen =
    "<table class=\"standings\" border=\"1\" cellpadding=\"4\" cellspacing=\"0\" "
    "style=\"border-collapse: collapse\">";
constexpr std::string_view kNoPart =
    "  <td align=\"right\" class=\"absent\" title=\"took no part\">&ndash;</td>";

std::string number(int64_t value) { return std::to_string(value); }

void line(std::string& page, std::string_view text) {
  page += text;
  page += kCrLf;
}

void cell(std::string& page, std::string_view open, std::string_view content,
          std::string_view close) {
  page += open;
  page += content;
  page += close;
  page += kCrLf;
}

// The award column's word; the row's class is the award's name.
constexpr std::string_view kAwardWords[] = {"", "Gold", "Silver", "Bronze"};

Participant participantOf(const StandingsRow& row) {
  Participant participant{};
  participant.fileName = row.fileName;
  return participant;
}

}  // namespace

std::string formatStandings(const std::vector<Part>& parts, const Standings& standings,
                            const Directory& directory, bool withAwards) {
  std::string page;
  line(page, kTableOpen);
  line(page, "<tr>");
  line(page, "  <th align=\"right\">Place</th>");
  line(page, "  <th align=\"left\">Name</th>");
  for (const Part& part : parts)
    cell(page, "  <th align=\"right\">", titleText(part.title), "</th>");
  line(page, "  <th align=\"right\">Total</th>");
  if (withAwards) line(page, "  <th align=\"left\">Award</th>");
  line(page, "</tr>");
  for (const StandingsRow& row : standings.rows) {
    if (withAwards && row.award != kNoAward) {
      cell(page, "<tr class=\"", awardName(row.award), "\">");
    } else {
      line(page, "<tr>");
    }
    cell(page, "  <td align=\"right\">", number(row.place), "</td>");
    cell(page, "  <td align=\"left\" nowrap>", view(nameCell(directory, participantOf(row))),
         "</td>");
    for (const PartPoints& points : row.parts) {
      if (points.tookPart) {
        cell(page, "  <td align=\"right\">", number(points.points), "</td>");
      } else {
        line(page, kNoPart);
      }
    }
    cell(page, "  <td align=\"right\">", number(row.total), "</td>");
    if (withAwards) cell(page, "  <td align=\"left\">", kAwardWords[row.award], "</td>");
    line(page, "</tr>");
  }
  line(page, "</table>");
  return page;
}

std::string listStandings(const std::vector<Part>& parts, const Standings& standings,
                          const Directory& directory) {
  std::string list = "place\tmatching name\tname";
  for (const Part& part : parts) {
    list += "\t";
    appendTsvField(list, part.folder);
  }
  list += "\ttotal\taward\n";
  for (const StandingsRow& row : standings.rows) {
    std::string line = number(row.place);
    line += "\t";
    appendTsvField(line, row.matchingName);
    line += "\t";
    int record = findEntry(directory, view(row.fileName));
    appendTsvField(line,
                   record != 0 ? view(directory.entries[record].displayName) : view(row.fileName));
    for (const PartPoints& points : row.parts) {
      line += "\t";
      if (points.tookPart) line += number(points.points);
    }
    appendAll(line, {"\t", number(row.total), "\t", awardName(row.award), "\n"});
    list += line;
  }
  return list;
}

std::string formatPartTitle(const Part& part) {
  std::string text = titleText(part.title);
  text += kCrLf;
  return text;
}
