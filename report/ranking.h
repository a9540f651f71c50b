#pragma once

#include <vector>

#include "results/participant.h"

// The table's positions in the order an exchange sort on table positions
// leaves them: for i = 1 to count, for j = i + 1 to count, exchange entries
// i and j when the total at i is less than the total at j. The first is
// the position of the entry that ends at place 1. Equal totals end up
// exactly where that leaves them from the scan order: readers of earlier
// pages have seen that order, so no other tie-break may change it. The
// loop's own cost grows with the square of the entries; this grows with the
// entries times their distinct totals, of which scoring gives at most 121.
std::vector<int> rankedOrder(const ParticipantTable& table);

// Puts the table itself in that order, moving each record once.
void rankParticipants(ParticipantTable& table);
