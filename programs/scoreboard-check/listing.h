#pragma once

#include <string>
#include <vector>

#include "directory/directory.h"
#include "platform/platform.h"
#include "results/participant.h"
#include "results/scan.h"
#include "results/settings.h"

// Prints the ranked table as a run would publish it, as tab-separated data:
// place, position in the scan (decimal and hexadecimal), file, display name,
// e-mail, total and marks. names are the whole names, by position in the scan.
void listTable(Platform& platform, const ParticipantTable& ranked, const Directory& directory,
               const WholeNames& names, const Settings& settings);
