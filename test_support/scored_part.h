#pragma once

#include <string>
#include <utility>
#include <vector>

#include "results/participant.h"

// For tests: fills table as a part's scan and scoring would, from (whole
// file name, total) pairs in scan order, and returns the whole names by
// position ([0] unused), as the standings take them.
inline std::vector<std::string> fillScoredPart(
    ParticipantTable& table, const std::vector<std::pair<std::string, int32_t>>& files) {
  resizeTable(table, 0);
  std::vector<std::string> names(1);
  for (const auto& [name, total] : files) {
    resizeTable(table, table.count + 1);
    Participant& participant = table.entries[static_cast<std::size_t>(table.count)];
    participant.position = table.count;
    assign(participant.fileName, name);
    participant.total = total;
    names.push_back(name);
  }
  return names;
}
