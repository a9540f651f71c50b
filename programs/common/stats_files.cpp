/*
 * Puts the chart and the page of the statistics into a program's set of files in two steps:
 * addStatsFiles takes their places and keeps the indexes, and giveStats later fills both from the
 * same outcomes.
 */
#include "programs/common/stats_files.h"

#include "programs/common/stop_words.h"
#include "report/stats_chart.h"

bool addStatsFiles(Platform& platform, std::string_view program, ReplacementSet& files,
                   StatsFiles& stats) {
  if (!addOrSayKept(platform, program, files, kStatsChartPath, MissingTarget::kLeaveMissing,
                    &stats.chart) ||
      !addOrSayKept(platform, program, files, kStatsPagePath, MissingTarget::kLeaveMissing,
                    &stats.page))
    return false;
  // Needs the chart's index, so the chart is added first.
  files.members[stats.page].after = stats.chart;
  return true;
}

void giveStats(ReplacementSet& files, const StatsFiles& stats,
               const std::vector<PartOutcomes>& parts) {
  giveContent(files, stats.chart, formatStatsChart(parts));
  giveContent(files, stats.page, formatStatsPage(parts));
}
