#pragma once

#include "results/settings.h"

// Exactly four arguments set all four settings; any other number leaves the
// defaults. argv's texts are cut into arguments at every byte 0 to 32.
// Returns false for a bad argument: not an integer text, or beyond 16 bits.
bool readSettings(int argc, const char* const* argv, Settings* settings);
