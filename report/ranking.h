#pragma once

#include "results/participant.h"

// Orders the table by falling total. Equal totals end up exactly where this
// exchange sort leaves them from the scan order: readers of earlier pages have
// seen that order, so no other tie-break may change it.
void rankParticipants(ParticipantTable& table);
