#include "report/ranking.h"

#include <utility>

void rankParticipants(ParticipantTable& table) {
  for (int i = 1; i <= table.count; ++i) {
    for (int j = i + 1; j <= table.count; ++j) {
      if (table.entries[i].total < table.entries[j].total) {
        std::swap(table.entries[i], table.entries[j]);
      }
    }
  }
}
