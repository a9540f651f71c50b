#include "programs/scoreboard-check/stats_files.h"

#include <string>
#include <utility>

#include "platform/replacement_set.h"
#include "programs/common/program.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-check/checker.h"
#include "programs/scoreboard-check/findings.h"
#include "report/stats_chart.h"

namespace {

void sayNotWritten(Platform& platform, const SetMember& file, const Settings& settings) {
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
  // The chart goes in place first, and the page, which shows it, after it.
  ReplacementSet files(platform);
  std::size_t chart = kNoMember;
  std::size_t page = kNoMember;
  for (auto [path, member] : {std::pair{kStatsChartPath, &chart}, {kStatsPagePath, &page}}) {
    if (failed(addToSet(files, path, MissingTarget::kLeaveMissing, member))) {
      sayNotWritten(platform, files.members[*member], settings);
      return kCheckNotWritten;
    }
  }
  files.members[page].after = chart;
  giveContent(files, chart, formatStatsChart(parts));
  giveContent(files, page, formatStatsPage(parts));
  std::vector<std::size_t> kept = commitSet(files);
  for (std::size_t member : kept) sayNotWritten(platform, files.members[member], settings);
  return kept.empty() ? kCheckPublishes : kCheckNotWritten;
}
