#pragma once

#include <string>
#include <utility>
#include <vector>

#include "results/participant.h"
#include "results/scan.h"

// For tests: fills table as a part's scan and scoring would, from (whole
// file name, total) pairs in scan order, and returns the whole names by
// position, as the standings take them.
inline WholeNames fillScoredPart(ParticipantTable& table,
                                 const std::vector<std::pair<std::string, int32_t>>& files) {
  resizeTable(table, 0);
  WholeNames names;
  for (const auto& [name, total] : files) {
    resizeTable(table, table.count + 1);
    Participant& participant = table.entries[static_cast<std::size_t>(table.count)];
    participant.position = table.count;
    assign(participant.fileName, name);
    participant.total = total;
    addWholeName(names, name);
  }
  return names;
}
