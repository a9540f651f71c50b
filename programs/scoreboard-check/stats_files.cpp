/*
 * Prints the outcomes as a listing, which opens no replacement, or writes them to the statistics
 * files. addStatsFiles must succeed before giveStats fills the set, and commitSet comes last.
 */
#include "programs/scoreboard-check/stats_files.h"

#include "platform/replacement_set.h"
#include "programs/common/stats_files.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-check/checker.h"
#include "programs/scoreboard-check/findings.h"

int writeStats(Platform& platform, const std::vector<PartOutcomes>& parts, bool listing) {
  if (listing) {
    platform.writeConsole(listOutcomes(parts));
    return kCheckPublishes;
  }
  ReplacementSet files(platform);
  StatsFiles stats;
  if (!addStatsFiles(platform, kCheckerName, files, stats)) return kCheckNotWritten;
  giveStats(files, stats, parts);
  int status = kCheckPublishes;
  // Each index returned is a member to report, and one is enough to fail the run.
  for (std::size_t kept : commitSet(files)) {
    sayKept(platform, kCheckerName, files.members[kept]);
    status = kCheckNotWritten;
  }
  return status;
}
