#include "report/stats_page.h"

#include "base/append_all.h"
#include "base/tsv.h"
#include "report/page.h"
#include "report/title_text.h"

namespace {

// The reasons a test was not passed, in the order of TestEnding after
// kPassed: as the page's columns and the listing's name them.
constexpr std::string_view kReasonHeadings[] = {"Time limit", "No output file", "Not optimal",
                                                "Other code"};
constexpr std::string_view kReasonColumns[] = {"time limit", "no output file", "not optimal",
                                               "other code"};

constexpr std::string_view kPageOpening[] = {
    "<!DOCTYPE html>",
    "<html lang=\"en\">",
    "<head>",
    "<meta charset=\"utf-8\">",
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
    "<title>Each test's outcomes</title>",
    "<style>",
    "  body { font-family: sans-serif; margin: 2em; }",
    "  table.stats td { text-align: right; }",
    "  table.stats tr.nobody { background: #f4c7c3; }",
    "  table.stats tr.everybody { background: #c6e6c3; }",
    "  .chart { display: block; width: 100%; max-width: 720px; }",
    "</style>",
    "</head>",
    "<body>",
    "<h1>Each test's outcomes</h1>",
    "<img class=\"chart\" src=\"stats.svg\" alt=\"the share of participants who passed each "
    "test\">",
};

void line(std::string& page, std::string_view text) { appendAll(page, {text, kCrLf}); }

// The mark of a test nobody or everybody passed: its row's class and words.
struct TestMark {
  std::string_view rowClass;
  std::string_view words;
};

TestMark markOf(const TestOutcomes& test, int participants) {
  if (participants == 0) return {};
  if (test.endings[kPassed] == 0) return {"nobody", "nobody passed"};
  if (test.endings[kPassed] == participants) return {"everybody", "everybody passed"};
  return {};
}

// The share of the participants who passed, in whole percent rounded
// down, and "<1%" rather than "0%" when some did; none without participants.
std::string sharePassed(const TestOutcomes& test, int participants) {
  if (participants == 0) return "";
  int64_t passed = test.endings[kPassed];
  int64_t percent = passed * 100 / participants;
  return passed > 0 && percent == 0 ? "&lt;1%" : number(percent) + "%";
}

void appendTestRow(std::string& page, int shown, const TestOutcomes& test, int participants) {
  TestMark mark = markOf(test, participants);
  if (mark.rowClass.empty()) {
    page += "<tr>";
  } else {
    appendAll(page, {"<tr class=\"", mark.rowClass, "\">"});
  }
  appendAll(page, {"<td>", number(shown), "</td><td>", number(test.points), "</td>"});
  for (int ending = kPassed; ending < kTestEndings; ++ending)
    appendAll(page, {"<td>", number(test.endings[static_cast<std::size_t>(ending)]), "</td>"});
  appendAll(page, {"<td>", sharePassed(test, participants), "</td><td align=\"left\">", mark.words,
                   "</td></tr>", kCrLf});
}

void appendPart(std::string& page, const PartOutcomes& part) {
  if (!part.title.empty()) appendAll(page, {"<h2>", titleText(part.title), "</h2>", kCrLf});
  appendAll(page,
            {"<p>", counted(part.participants, "participant", "participants"), "</p>", kCrLf});
  line(page, "<table class=\"stats\" border=\"1\" cellpadding=\"4\" cellspacing=\"0\">");
  page += "<tr><th>Test</th><th>Points</th><th>Passed</th>";
  for (std::string_view heading : kReasonHeadings) appendAll(page, {"<th>", heading, "</th>"});
  appendAll(page, {"<th>Share passed</th><th></th></tr>", kCrLf});
  for (std::size_t test = 0; test < part.tests.size(); ++test)
    appendTestRow(page, static_cast<int>(test) + 1, part.tests[test], part.participants);
  line(page, "</table>");
}

}  // namespace

std::string formatStatsPage(const std::vector<PartOutcomes>& parts) {
  std::string page;
  for (std::string_view text : kPageOpening) line(page, text);
  for (const PartOutcomes& part : parts) appendPart(page, part);
  line(page, "</body>");
  line(page, "</html>");
  return page;
}

std::string listOutcomes(const std::vector<PartOutcomes>& parts) {
  std::string list = "part\ttest\tpoints\tpassed";
  for (std::string_view column : kReasonColumns) appendAll(list, {"\t", column});
  list += "\n";
  for (const PartOutcomes& part : parts) {
    for (std::size_t test = 0; test < part.tests.size(); ++test) {
      appendTsvField(list, part.folder);
      appendAll(list, {"\t", number(static_cast<int64_t>(test) + 1), "\t",
                       number(part.tests[test].points)});
      for (int count : part.tests[test].endings) appendAll(list, {"\t", number(count)});
      list += "\n";
    }
  }
  return list;
}
