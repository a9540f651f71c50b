#pragma once

#include <vector>

#include "platform/platform.h"
#include "report/stats_page.h"

// --stats in one folder: the folder's tests as the jury's view shows them,
// printed as tab-separated counts with --list, else written to stats.htm
// and stats.svg as a set of replacements (platform/replacement_set.h), the
// chart in place before the page that shows it. Returns a CheckStatus: kCheckNotWritten,
// with the words said, when one could not be.
int writeStats(Platform& platform, const std::vector<PartOutcomes>& parts, bool listing);
