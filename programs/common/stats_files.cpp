#include "programs/common/stats_files.h"

#include "report/stats_chart.h"

std::size_t addStatsFiles(ReplacementSet& files, StatsFiles& stats) {
  if (failed(addToSet(files, kStatsChartPath, MissingTarget::kLeaveMissing, &stats.chart)))
    return stats.chart;
  if (failed(addToSet(files, kStatsPagePath, MissingTarget::kLeaveMissing, &stats.page)))
    return stats.page;
  files.members[stats.page].after = stats.chart;
  return kNoMember;
}

void giveStats(ReplacementSet& files, const StatsFiles& stats,
               const std::vector<PartOutcomes>& parts) {
  giveContent(files, stats.chart, formatStatsChart(parts));
  giveContent(files, stats.page, formatStatsPage(parts));
}
