#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programs/scoreboard-standings/contest_file.h"
#include "programs/scoreboard-standings/standings.h"

constexpr char kChartPath[] = "standings.svg";

// One bar of the chart: the participants whose totals lie from..to.
struct ChartBand {
  int64_t from;
  int64_t to;
  int count;
};

// The bars: one a total from the lowest to the highest, or, where that
// would make more than kMostBands, bands of 2, 5, 10, 20, 50, ... totals.
constexpr int kMostBands = 40;
std::vector<ChartBand> chartBands(const Standings& standings);

// standings.svg: the bars of chartBands, and a line at the lowest total of
// each award given.
std::string formatChart(const std::vector<Part>& parts, const Standings& standings);
