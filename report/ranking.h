#pragma once

#include "results/participant.h"

// Orders the table by falling total as an exchange sort on table positions
// does: for i = 1 to count, for j = i + 1 to count, exchange entries i and j
// when the total at i is less than the total at j. Equal totals end up
// exactly where that leaves them from the scan order: readers of earlier
// pages have seen that order, so no other tie-break may change it. The
// loop's own cost grows with the square of the entries; this grows with the
// entries times their distinct totals, of which scoring gives at most 121.
void rankParticipants(ParticipantTable& table);
