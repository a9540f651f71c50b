#pragma once

#include <string_view>

#include "base/error.h"
#include "platform/platform.h"
#include "results/participant.h"
#include "results/settings.h"

// "*.TXT" as the old file system matched it: any letter case, at least one byte before it.
bool isResultFileName(std::string_view name);

// Fills the table from the result files of the working directory, in the
// order the directory read yields them. A failure carries the position of the
// participant being read, or 0 when the directory itself failed.
Error scanResults(Platform& platform, const Settings& settings, ParticipantTable& table);
