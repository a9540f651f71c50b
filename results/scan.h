#pragma once

#include <string_view>

#include "platform/platform.h"
#include "results/participant.h"
#include "run/settings.h"

// "*.TXT" as the old file system matched it: any letter case, at least one byte before it.
bool isResultFileName(std::string_view name);

// Fills the table from the result files of the working directory, in the order
// the directory read yields them. Ends the run through fatalStop on any failure.
void scanResults(Platform& platform, const Settings& settings, ParticipantTable& table);
