#include "programs/scoreboard-standings/chart.h"

#include <algorithm>
#include <initializer_list>

#include "report/title_text.h"

namespace {

std::string number(int64_t value) { return std::to_string(value); }

// The parts one after another. (Building text with operator+ on literals
// trips a false -Wrestrict warning in GCC 12.)
void appendAll(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) out += part;
}

int64_t floorDivision(int64_t value, int64_t by) {
  return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// 1, 2, 5, 10, 20, 50, ...: band edges that read as round numbers.
int64_t nextWidth(int64_t width) {
  int64_t decade = 1;
  while (decade * 10 <= width) decade *= 10;
  int64_t lead = width / decade;
  return (lead == 1 ? 2 : lead == 2 ? 5 : 10) * decade;
}

// The chart's frame, in the units of its viewBox. Its text is a 30th of
// its width, so that at a phone's 360 pixels it is still 12 pixels high;
// the heading and a row for each award's label stand above the plot, the
// award lines in it, so that no line crosses a label.
constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr int kFontSize = 16;
constexpr int kHeadingSize = 18;
constexpr int kHeadingY = 22;
constexpr int kLeft = 60;  // room for a count of five digits
constexpr int kRight = 14;
constexpr int kTop = 92;
constexpr int kBottom = 60;
constexpr int kPlotHeight = kHeight - kTop - kBottom;
constexpr int kPlotWidth = kWidth - kLeft - kRight;
constexpr int kEdge = 2;  // no text nearer the chart's edge

// How wide a text of length characters is drawn at most, in tenths of a
// unit: a digit or a minus of the common sans-serif fonts is at most 0.64
// of the font's size, any other character of the labels 0.62.
int64_t numberWidth(std::size_t length) {
  return static_cast<int64_t>(length) * kFontSize * 64 / 10;
}
int64_t labelWidth(std::size_t length) {
  return static_cast<int64_t>(length) * kFontSize * 62 / 10;
}

struct AwardLine {
  Award award;
  const char* colour;  // on white, at least 4.5 : 1 for the label's text
  const char* dashes;  // tells the lines apart in print without colour
  int labelY;
};
constexpr AwardLine kAwardLines[] = {
    {kGold, "#8a6500", "6 3", 44},
    {kSilver, "#6e6e6e", "2 2", 64},
    {kBronze, "#8b4513", "9 3 2 3", 84},
};

std::string attribute(std::string_view name, int64_t value) {
  std::string text;
  appendAll(text, {" ", name, "=\"", number(value), "\""});
  return text;
}

std::string participants(int64_t count) {
  std::string text = number(count);
  text += count == 1 ? " participant" : " participants";
  return text;
}

void appendText(std::string& svg, int64_t x, int64_t y, std::string_view anchor,
                std::string_view text) {
  appendAll(svg, {"<text", attribute("x", x), attribute("y", y), " text-anchor=\"", anchor, "\">",
                  text, "</text>\n"});
}

// Every step-th band's lowest total under it, the step as small as lets
// each label clear the next, and none that would pass the chart's edge.
void appendTicks(std::string& svg, const std::vector<ChartBand>& bands, int barWidth) {
  int64_t widest = 0;
  for (const ChartBand& band : bands)
    widest = std::max(widest, numberWidth(number(band.from).size()));
  int64_t room = (widest + 9) / 10 + 8;
  int64_t count = static_cast<int64_t>(bands.size());
  int64_t step = std::max((room + barWidth - 1) / barWidth, (count + 7) / 8);
  for (int64_t k = 0; k < count; k += step) {
    int64_t centre = kLeft + k * barWidth + barWidth / 2;
    std::string label = number(bands[static_cast<std::size_t>(k)].from);
    int64_t half = (numberWidth(label.size()) + 19) / 20;
    if (centre - half < kEdge || centre + half > kWidth - kEdge) continue;
    appendText(svg, centre, kTop + kPlotHeight + 22, "middle", label);
  }
}

void appendBars(std::string& svg, const std::vector<ChartBand>& bands, int barWidth) {
  int most = 1;
  for (const ChartBand& band : bands) most = std::max(most, band.count);
  int x = kLeft;
  for (const ChartBand& band : bands) {
    int height = static_cast<int>((int64_t{band.count} * kPlotHeight + most / 2) / most);
    appendAll(svg, {"<rect class=\"bar\"", attribute("x", x + 1),
                    attribute("y", kTop + kPlotHeight - height),
                    attribute("width", std::max(1, barWidth - 2)), attribute("height", height),
                    attribute("data-from", band.from), attribute("data-to", band.to),
                    attribute("data-count", band.count),
                    " fill=\"#7a9cc6\" stroke=\"#1f3b5c\"><title>", number(band.from)});
    if (band.to != band.from) appendAll(svg, {" to ", number(band.to)});
    appendAll(svg, {": ", participants(band.count), "</title></rect>\n"});
    x += barWidth;
  }
  appendText(svg, kLeft - 6, kTop + kPlotHeight, "end", "0");
  appendText(svg, kLeft - 6, kTop + 12, "end", number(most));
  appendTicks(svg, bands, barWidth);
}

// The label starts at its line, or ends there where it would pass the
// chart's right edge.
void appendAwardLabel(std::string& svg, const AwardLine& award, int x, std::string_view label) {
  int64_t width = (labelWidth(label.size()) + 9) / 10;
  bool ends = x + width > kWidth - kEdge && x - width >= kEdge;
  int64_t start = ends ? x : std::min<int64_t>(x, kWidth - kEdge - width);
  std::string_view name = awardName(award.award);
  appendAll(svg, {"<text class=\"", name, "\"", attribute("x", std::max<int64_t>(kEdge, start)),
                  attribute("y", award.labelY), " text-anchor=\"", ends ? "end" : "start",
                  "\" fill=\"", award.colour, "\">", label, "</text>\n"});
}

void appendAwardLines(std::string& svg, const Standings& standings,
                      const std::vector<ChartBand>& bands, int barWidth) {
  int64_t width = bands.front().to - bands.front().from + 1;
  for (const AwardLine& award : kAwardLines) {
    bool given = false;
    int64_t lowest = 0;
    for (const StandingsRow& row : standings.rows) {
      if (row.award != award.award) continue;
      lowest = given ? std::min(lowest, row.total) : row.total;
      given = true;
    }
    if (!given) continue;
    int x = kLeft + static_cast<int>((lowest - bands.front().from) * barWidth / width);
    std::string_view name = awardName(award.award);
    appendAll(svg,
              {"<line class=\"", name, "\"", attribute("x1", x), attribute("y1", kTop),
               attribute("x2", x), attribute("y2", kTop + kPlotHeight), " stroke=\"", award.colour,
               "\" stroke-width=\"2\" stroke-dasharray=\"", award.dashes, "\"/>\n"});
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
  int64_t width = 1;
  while (floorDivision(highest, width) - floorDivision(lowest, width) + 1 > kMostBands)
    width = nextWidth(width);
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
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  appendAll(svg, {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ", number(kWidth), " ",
                  number(kHeight),
                  "\" width=\"100%\" style=\"max-width: 720px\" role=\"img\" "
                  "aria-labelledby=\"title desc\" font-family=\"sans-serif\"",
                  attribute("font-size", kFontSize), ">\n"});
  std::string heading = "Totals of ";
  heading += participants(static_cast<int64_t>(standings.rows.size()));
  appendAll(svg, {"<title id=\"title\">", heading, "</title>\n<desc id=\"desc\">Parts:"});
  for (std::size_t i = 0; i < parts.size(); ++i) {
    svg += i == 0 ? " " : "; ";
    svg += titleText(parts[i].title);
  }
  svg += "</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  appendAll(svg,
            {"<text", attribute("x", kLeft), attribute("y", kHeadingY),
             attribute("font-size", kHeadingSize), " font-weight=\"bold\">", heading, "</text>\n"});
  int middle = kTop + kPlotHeight / 2;
  appendAll(svg, {"<text transform=\"rotate(-90 20 ", number(middle), ")\" x=\"20\"",
                  attribute("y", middle), " text-anchor=\"middle\">participants</text>\n"});
  appendText(svg, kLeft + kPlotWidth / 2, kHeight - 10, "middle", "total points");
  if (bands.empty()) {
    appendText(svg, kLeft + kPlotWidth / 2, middle, "middle", "nobody took part");
  } else {
    int barWidth = kPlotWidth / static_cast<int>(bands.size());
    appendBars(svg, bands, barWidth);
    appendAll(svg, {"<line", attribute("x1", kLeft), attribute("y1", kTop + kPlotHeight),
                    attribute("x2", kLeft + barWidth * static_cast<int>(bands.size())),
                    attribute("y2", kTop + kPlotHeight), " stroke=\"#000000\"/>\n"});
    appendAwardLines(svg, standings, bands, barWidth);
  }
  svg += "</svg>\n";
  return svg;
}
