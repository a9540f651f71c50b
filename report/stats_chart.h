#pragma once

#include <string>
#include <vector>

#include "report/stats_page.h"

// stats.svg: a panel a part, one bar a test, as high as the share of the
// part's participants who passed it; a test everybody passed in a colour
// of its own, and one nobody passed as a red mark on the axis.
std::string formatStatsChart(const std::vector<PartOutcomes>& parts);
