/*
 * Builds a bar chart of the standings' totals as one SVG string. chartBands sorts the totals into
 * bands of equal width and counts the rows in each; formatChart writes the frame and hands the
 * same bands and bar width to the bars, the baseline and the award lines, so that a line falls at
 * the right place among the bars. The append functions add to the string they are given, and SVG
 * paints in document order, so the order of the calls decides what covers what. Standings without
 * rows give no bands, and that case must branch off before the bar width is divided out.
 */
#include "programs/scoreboard-standings/chart.h"

#include <algorithm>

#include "base/append_all.h"
#include "report/svg_text.h"
#include "report/title_text.h"

namespace {

// Rounds down for negative totals too, where plain division rounds towards zero: -7 by 5 gives
// -((7 + 4) / 5) = -2, the band -10..-6. With truncation -4..4 would all fall in band 0, nearly
// twice as wide as the others. by must be positive.
int64_t floorDivision(int64_t value, int64_t by) {
  return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// 1, 2, 5, 10, 20, 50, ...: band edges that read as round numbers.
int64_t nextWidth(int64_t width) {
  int64_t decade = 1;
  while (decade * 10 <= width) decade *= 10;
  // The leading digit picks the step: 20 has decade 10 and lead 2, so 50 follows; 50 has lead 5,
  // so 100 follows. Expects a width from this same series, starting at 1.
  int64_t lead = width / decade;
  return (lead == 1 ? 2 : lead == 2 ? 5 : 10) * decade;
}

// The chart's frame, in the units of its viewBox (report/svg_text.h): the
// heading and a row for each award's label stand above the plot, the award
// lines in it, so that no line crosses a label.
constexpr int kWidth = kSvgWidth;
constexpr int kHeight = 360;
constexpr int kHeadingSize = 18;
constexpr int kHeadingY = 22;
constexpr int kLeft = 60;  // room for a count of five digits
constexpr int kRight = 14;
constexpr int kTop = 92;
constexpr int kBottom = 60;
// 360 - 92 - 60 = 208 units, the height of the fullest bar.
constexpr int kPlotHeight = kHeight - kTop - kBottom;
constexpr int kPlotWidth = kWidth - kLeft - kRight;

struct AwardLine {
  Award award;
  const char* colour;  // on white, at least 4.5 : 1 for the label's text
  const char* dashes;  // tells the lines apart in print without colour
  int labelY;
};
// The label rows stand 20 apart between the heading at 22 and the plot's top at 92, so awards
// whose lines lie close together don't write over each other. A fourth row at 104 would need a
// larger kTop.
constexpr AwardLine kAwardLines[] = {
    {kGold, "#8a6500", "6 3", 44},
    {kSilver, "#6e6e6e", "2 2", 64},
    {kBronze, "#8b4513", "9 3 2 3", 84},
};

std::string participants(int64_t count) { return counted(count, "participant", "participants"); }

void appendBars(std::string& svg, const std::vector<ChartBand>& bands, int barWidth) {
  // Starts at 1, so that the division below never meets a zero.
  int most = 1;
  for (const ChartBand& band : bands) most = std::max(most, band.count);
  int x = kLeft;
  for (const ChartBand& band : bands) {
    // Scaled to the fullest band and rounded to the nearest unit by adding half the divisor: with
    // most = 3, a count of 2 gives (416 + 1) / 3 = 139. The product is taken in 64 bits so that a
    // large count can't overflow it.
    int height = static_cast<int>((int64_t{band.count} * kPlotHeight + most / 2) / most);
    // Moved in by 1 and narrowed by 2, which leaves a gap of 2 between neighbours; the slot itself
    // stays barWidth wide, as the award lines and slot labels assume.
    appendAll(svg, {"<rect class=\"bar\"", svgAttribute("x", x + 1),
                    svgAttribute("y", kTop + kPlotHeight - height),
                    svgAttribute("width", std::max(1, barWidth - 2)),
                    svgAttribute("height", height), svgAttribute("data-from", band.from),
                    svgAttribute("data-to", band.to), svgAttribute("data-count", band.count),
                    " fill=\"#7a9cc6\" stroke=\"#1f3b5c\"><title>", number(band.from)});
    // A band of a single total is named by that number alone.
    if (band.to != band.from) appendAll(svg, {" to ", number(band.to)});
    appendAll(svg, {": ", participants(band.count), "</title></rect>\n"});
    x += barWidth;
  }
  appendSvgText(svg, kLeft - 6, kTop + kPlotHeight, "end", "0");
  appendSvgText(svg, kLeft - 6, kTop + 12, "end", number(most));
  std::vector<std::string> lowest;
  for (const ChartBand& band : bands) lowest.push_back(number(band.from));
  appendSvgSlotLabels(svg, lowest, kLeft, barWidth, kTop + kPlotHeight + 22);
}

// The label starts at its line, or ends there where it would pass the
// chart's right edge.
void appendAwardLabel(std::string& svg, const AwardLine& award, int x, std::string_view label) {
  int64_t width = svgLabelWidth(label.size());
  // Turned to the left of its line only if it also fits there; a label too long for either side is
  // shifted left until it ends at the right margin, but starts no further left than the left
  // margin.
  bool ends = x + width > kWidth - kSvgEdge && x - width >= kSvgEdge;
  int64_t start = ends ? x : std::min<int64_t>(x, kWidth - kSvgEdge - width);
  std::string_view name = awardName(award.award);
  appendAll(svg,
            {"<text class=\"", name, "\"", svgAttribute("x", std::max<int64_t>(kSvgEdge, start)),
             svgAttribute("y", award.labelY), " text-anchor=\"", ends ? "end" : "start",
             "\" fill=\"", award.colour, "\">", label, "</text>\n"});
}

void appendAwardLines(std::string& svg, const Standings& standings,
                      const std::vector<ChartBand>& bands, int barWidth) {
  // Every band has the width of the first, so one scale serves the whole axis. bands must not be
  // empty.
  int64_t width = bands.front().to - bands.front().from + 1;
  for (const AwardLine& award : kAwardLines) {
    // A flag rather than a starting value for lowest, since a total may be zero or negative.
    bool given = false;
    int64_t lowest = 0;
    for (const StandingsRow& row : standings.rows) {
      if (row.award != award.award) continue;
      lowest = given ? std::min(lowest, row.total) : row.total;
      given = true;
    }
    if (!given) continue;
    // Places the line within its bar, not just at the bar's edge: for bands of 5 from 10, bars 40
    // wide and a lowest total of 23, x is 60 + 13 * 40 / 5 = 164, three fifths into the bar of
    // 20..24, which starts at 140. Multiplying before dividing keeps that fraction.
    int x = kLeft + static_cast<int>((lowest - bands.front().from) * barWidth / width);
    std::string_view name = awardName(award.award);
    appendAll(svg,
              {"<line class=\"", name, "\"", svgAttribute("x1", x), svgAttribute("y1", kTop),
               svgAttribute("x2", x), svgAttribute("y2", kTop + kPlotHeight), " stroke=\"",
               award.colour, "\" stroke-width=\"2\" stroke-dasharray=\"", award.dashes, "\"/>\n"});
    std::string label(name);
    appendAll(label, {" from ", number(lowest)});
    appendAwardLabel(svg, award, x, label);
  }
}

}  // namespace

std::vector<ChartBand> chartBands(const Standings& standings) {
  std::vector<ChartBand> bands;
  if (standings.rows.empty()) return bands;
  int64_t lowest = standings.rows.front().total;
  int64_t highest = lowest;
  for (const StandingsRow& row : standings.rows) {
    lowest = std::min(lowest, row.total);
    highest = std::max(highest, row.total);
  }
  // Counts the bands by their aligned edges, not by the plain range. Totals -3..97 need 101 bands
  // at width 1 and 51 at width 2, but 19 - (-1) + 1 = 21 at width 5, which is taken.
  int64_t width = 1;
  while (floorDivision(highest, width) - floorDivision(lowest, width) + 1 > kMostBands)
    width = nextWidth(width);
  // Bands start at multiples of the width, so the first may begin below the lowest total and the
  // last end above the highest: -5..-1 up to 95..99 in that example. Bands nobody falls in stay
  // with a count of 0, which keeps the axis even.
  for (int64_t band = floorDivision(lowest, width); band <= floorDivision(highest, width); ++band)
    bands.push_back({band * width, band * width + width - 1, 0});
  for (const StandingsRow& row : standings.rows)
    ++bands[static_cast<std::size_t>(floorDivision(row.total, width) -
                                     floorDivision(lowest, width))]
          .count;
  return bands;
}

std::string formatChart(const std::vector<Part>& parts, const Standings& standings) {
  std::vector<ChartBand> bands = chartBands(standings);
  std::string svg = svgOpening(kHeight, "title desc");
  std::string heading = "Totals of ";
  heading += participants(static_cast<int64_t>(standings.rows.size()));
  appendAll(svg, {"<title id=\"title\">", heading, "</title>\n<desc id=\"desc\">Parts:"});
  for (std::size_t i = 0; i < parts.size(); ++i) {
    svg += i == 0 ? " " : "; ";
    svg += titleText(parts[i].title);
  }
  svg += "</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  appendAll(svg, {"<text", svgAttribute("x", kLeft), svgAttribute("y", kHeadingY),
                  svgAttribute("font-size", kHeadingSize), " font-weight=\"bold\">", heading,
                  "</text>\n"});
  // The axis title turns about the very point it is anchored at, so it stays centred on the plot's
  // height.
  int middle = kTop + kPlotHeight / 2;
  appendAll(svg, {"<text transform=\"rotate(-90 20 ", number(middle), ")\" x=\"20\"",
                  svgAttribute("y", middle), " text-anchor=\"middle\">participants</text>\n"});
  appendSvgText(svg, kLeft + kPlotWidth / 2, kHeight - 10, "middle", "total points");
  if (bands.empty()) {
    appendSvgText(svg, kLeft + kPlotWidth / 2, middle, "middle", "nobody took part");
  } else {
    // Whole units per bar; what the division leaves over stays blank at the right, and the
    // baseline ends with the last bar.
    int barWidth = kPlotWidth / static_cast<int>(bands.size());
    appendBars(svg, bands, barWidth);
    appendSvgBaseline(svg, kLeft, kLeft + barWidth * static_cast<int>(bands.size()),
                      kTop + kPlotHeight);
    // After the bars, so that the lines are drawn over them.
    appendAwardLines(svg, standings, bands, barWidth);
  }
  svg += "</svg>\n";
  return svg;
}
