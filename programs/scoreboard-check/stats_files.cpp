#include "programs/scoreboard-check/stats_files.h"

#include "platform/replacement_set.h"
#include "programs/common/program.h"
#include "programs/common/stats_files.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-check/checker.h"
#include "programs/scoreboard-check/findings.h"

namespace {

// A file of the set that keeps its old content, in the page phases' words.
void sayKept(Platform& platform, const SetMember& file, const Settings& settings) {
  ScanPlace none{};
  StopWords words;
  describeStop(words, kPhasePageWriting, file.error,
               {settings, none, file.step, &platform, file.path.c_str()});
  Message text{};
  appendStopWords(text, kCheckerName, words);
  sayLine(platform, text);
}

}  // namespace

int writeStats(Platform& platform, const std::vector<PartOutcomes>& parts, bool listing,
               const Settings& settings) {
  if (listing) {
    platform.writeConsole(listOutcomes(parts));
    return kCheckPublishes;
  }
  ReplacementSet files(platform);
  StatsFiles stats;
  std::size_t refused = addStatsFiles(files, stats);
  if (refused != kNoMember) {
    sayKept(platform, files.members[refused], settings);
    return kCheckNotWritten;
  }
  giveStats(files, stats, parts);
  int status = kCheckPublishes;
  for (std::size_t kept : commitSet(files)) {
    sayKept(platform, files.members[kept], settings);
    status = kCheckNotWritten;
  }
  return status;
}
