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

// The chart's frame, in the units of its viewBox: wide enough for a page,
// and its text large enough when a phone's width shrinks it to about 3/4.
constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kLeft = 56;
constexpr int kRight = 12;
constexpr int kTop = 64;
constexpr int kBottom = 48;
constexpr int kPlotHeight = kHeight - kTop - kBottom;

struct AwardLine {
  Award award;
  const char* colour;
  const char* dashes;  // tells the lines apart in print without colour
  int labelY;
};
constexpr AwardLine kAwardLines[] = {
    {kGold, "#b8860b", "6 3", 32},
    {kSilver, "#6e6e6e", "2 2", 45},
    {kBronze, "#8b4513", "9 3 2 3", 58},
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

void appendText(std::string& svg, int x, int y, std::string_view anchor, std::string_view text) {
  appendAll(svg, {"<text", attribute("x", x), attribute("y", y), " text-anchor=\"", anchor, "\">",
                  text, "</text>\n"});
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
  appendText(svg, kLeft - 6, kTop + 10, "end", number(most));
  int step = (static_cast<int>(bands.size()) + 7) / 8;
  for (std::size_t k = 0; k < bands.size(); k += static_cast<std::size_t>(step)) {
    appendText(svg, kLeft + static_cast<int>(k) * barWidth + barWidth / 2, kTop + kPlotHeight + 18,
               "middle", number(bands[k].from));
  }
}

void appendAwardLines(std::string& svg, const Standings& standings,
                      const std::vector<ChartBand>& bands, int barWidth) {
  int64_t width = bands.front().to - bands.front().from + 1;
  int plotRight = kLeft + barWidth * static_cast<int>(bands.size());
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
              {"<line class=\"", name, "\"", attribute("x1", x), attribute("y1", award.labelY + 4),
               attribute("x2", x), attribute("y2", kTop + kPlotHeight), " stroke=\"", award.colour,
               "\" stroke-width=\"2\" stroke-dasharray=\"", award.dashes, "\"/>\n"});
    bool right = x > (kLeft + plotRight) / 2;
    appendAll(svg,
              {"<text class=\"", name, "\"", attribute("x", right ? x - 4 : x + 4),
               attribute("y", award.labelY), " text-anchor=\"", right ? "end" : "start",
               "\" fill=\"", award.colour, "\">", name, " from ", number(lowest), "</text>\n"});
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
                  "aria-labelledby=\"title desc\" font-family=\"sans-serif\" font-size=\"13\">\n"});
  std::string heading = "Totals of ";
  heading += participants(static_cast<int64_t>(standings.rows.size()));
  appendAll(svg, {"<title id=\"title\">", heading, "</title>\n<desc id=\"desc\">Parts:"});
  for (std::size_t i = 0; i < parts.size(); ++i) {
    svg += i == 0 ? " " : "; ";
    svg += titleText(parts[i].title);
  }
  svg += "</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  appendAll(svg, {"<text", attribute("x", kLeft),
                  " y=\"18\" font-size=\"15\" font-weight=\"bold\">", heading, "</text>\n"});
  int middle = kTop + kPlotHeight / 2;
  appendAll(svg, {"<text transform=\"rotate(-90 16 ", number(middle), ")\" x=\"16\"",
                  attribute("y", middle), " text-anchor=\"middle\">participants</text>\n"});
  appendText(svg, (kLeft + kWidth - kRight) / 2, kHeight - 8, "middle", "total points");
  int plotWidth = kWidth - kLeft - kRight;
  if (bands.empty()) {
    appendText(svg, kLeft + plotWidth / 2, middle, "middle", "nobody took part");
  } else {
    int barWidth = plotWidth / static_cast<int>(bands.size());
    appendBars(svg, bands, barWidth);
    appendAll(svg, {"<line", attribute("x1", kLeft), attribute("y1", kTop + kPlotHeight),
                    attribute("x2", kLeft + barWidth * static_cast<int>(bands.size())),
                    attribute("y2", kTop + kPlotHeight), " stroke=\"#000000\"/>\n"});
    appendAwardLines(svg, standings, bands, barWidth);
  }
  svg += "</svg>\n";
  return svg;
}
