#pragma once

#include <cstddef>
#include <vector>

#include "platform/replacement_set.h"
#include "report/stats_page.h"

// stats.htm and stats.svg, the jury's view of each test, as two members of
// a program's set of files, the page put in place after its chart.
struct StatsFiles {
  std::size_t chart = kNoMember;
  std::size_t page = kNoMember;
};

// Adds both to the set; the member whose check failed (kept), or kNoMember.
std::size_t addStatsFiles(ReplacementSet& files, StatsFiles& stats);

// Their content, from the outcomes of every part.
void giveStats(ReplacementSet& files, const StatsFiles& stats,
               const std::vector<PartOutcomes>& parts);
