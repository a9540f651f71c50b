#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/replacement_set.h"
#include "report/stats_page.h"

// stats.htm and stats.svg, the jury's view of each test, as two members of
// a program's set of files, the page put in place after its chart.
struct StatsFiles {
  std::size_t chart = kNoMember;
  std::size_t page = kNoMember;
};

// Adds both to the set; false, with why said in program's words, when the
// check of one failed, which leaves it kept.
bool addStatsFiles(Platform& platform, std::string_view program, ReplacementSet& files,
                   StatsFiles& stats);

// Their content, from the outcomes of every part.
void giveStats(ReplacementSet& files, const StatsFiles& stats,
               const std::vector<PartOutcomes>& parts);
