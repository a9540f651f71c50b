#include "report/stats_chart.h"

#include <algorithm>

#include "base/append_all.h"
#include "report/svg_text.h"
#include "report/title_text.h"

namespace {

// A part's panel, in the units of the viewBox (report/svg_text.h): its
// heading, the plot from 0% to 100%, and the tests' numbers under it.
constexpr int kLeft = 56;  // room for "100%"
constexpr int kRight = 14;
constexpr int kPlotWidth = kSvgWidth - kLeft - kRight;
constexpr int kHeadingY = 22;
constexpr int kPlotTop = 36;
constexpr int kPlotHeight = 120;
constexpr int kPanelHeight = kPlotTop + kPlotHeight + 34;
constexpr int kNobodyMark = 3;  // the height of the mark of a test nobody passed

std::string heading(const PartOutcomes& part) {
  std::string text = part.title.empty() ? std::string() : titleText(part.title) + ": ";
  text += counted(part.participants, "participant", "participants");
  return text;
}

void appendBar(std::string& svg, const PartOutcomes& part, std::size_t test, int x, int top,
               int barWidth) {
  int passed = part.tests[test].endings[kPassed];
  int everyone = std::max(1, part.participants);
  int height = static_cast<int>((int64_t{passed} * kPlotHeight + everyone / 2) / everyone);
  bool nobody = part.participants > 0 && passed == 0;
  bool everybody = part.participants > 0 && passed == part.participants;
  if (nobody) height = kNobodyMark;
  int bottom = top + kPlotTop + kPlotHeight;
  appendAll(svg, {"<rect class=\"",
                  nobody      ? "bar nobody"
                  : everybody ? "bar everybody"
                              : "bar",
                  "\"", svgAttribute("x", x + 1), svgAttribute("y", bottom - height),
                  svgAttribute("width", std::max(1, barWidth - 2)), svgAttribute("height", height),
                  svgAttribute("data-test", static_cast<int64_t>(test) + 1),
                  svgAttribute("data-passed", passed), " fill=\"",
                  nobody      ? "#b3261e"
                  : everybody ? "#3f7f3f"
                              : "#7a9cc6",
                  "\"><title>test ", number(static_cast<int64_t>(test) + 1), ": ", number(passed),
                  " of ", number(part.participants), " passed</title></rect>\n"});
}

void appendPanel(std::string& svg, const PartOutcomes& part, int top) {
  appendAll(svg, {"<text", svgAttribute("x", kLeft), svgAttribute("y", top + kHeadingY),
                  " font-weight=\"bold\">", heading(part), "</text>\n"});
  int bottom = top + kPlotTop + kPlotHeight;
  appendSvgText(svg, kLeft - 6, top + kPlotTop + 12, "end", "100%");
  appendSvgText(svg, kLeft - 6, bottom, "end", "0%");
  if (part.tests.empty()) {
    appendSvgText(svg, kLeft + kPlotWidth / 2, bottom - kPlotHeight / 2, "middle", "no tests");
    return;
  }
  int barWidth = kPlotWidth / static_cast<int>(part.tests.size());
  std::vector<std::string> numbers;
  for (std::size_t test = 0; test < part.tests.size(); ++test) {
    appendBar(svg, part, test, kLeft + static_cast<int>(test) * barWidth, top, barWidth);
    numbers.push_back(number(static_cast<int64_t>(test) + 1));
  }
  appendSvgBaseline(svg, kLeft, kLeft + barWidth * static_cast<int>(part.tests.size()), bottom);
  appendSvgSlotLabels(svg, numbers, kLeft, barWidth, bottom + 22);
}

}  // namespace

std::string formatStatsChart(const std::vector<PartOutcomes>& parts) {
  int height = std::max(1, static_cast<int>(parts.size())) * kPanelHeight;
  std::string svg = svgOpening(height, "title");
  appendAll(svg, {"<title id=\"title\">The share of participants who passed each test</title>\n",
                  "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"});
  for (std::size_t part = 0; part < parts.size(); ++part)
    appendPanel(svg, parts[part], static_cast<int>(part) * kPanelHeight);
  svg += "</svg>\n";
  return svg;
}
