#pragma once

#include <string>
#include <vector>

#include "directory/directory.h"
#include "standings/contest_file.h"
#include "standings/standings.h"

constexpr char kStandingsPath[] = "standings.htm";
constexpr char kChartPath[] = "standings.svg";

// standings.htm: one table to include in a page, every line ended by CR LF;
// a header row (Place, Name, each part's title, Total, and Award when
// awards are given) and a row a participant, in the ranked order. A name
// reaches it as the run writes it in its Name cell, a title escaped alike.
std::string formatStandings(const std::vector<Part>& parts, const Standings& standings,
                            const Directory& directory, bool withAwards);

// The standings as tab-separated lines with a header, each field by the
// rule of base/tsv.h: place, matching name, the Name cell's text, each
// part's points (empty where the participant took no part), total, award.
std::string listStandings(const std::vector<Part>& parts, const Standings& standings,
                          const Directory& directory);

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
