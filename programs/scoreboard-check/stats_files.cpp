#include "programs/scoreboard-check/stats_files.h"

#include <string>

#include "platform/replacement.h"
#include "programs/common/program.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-check/checker.h"
#include "programs/scoreboard-check/findings.h"
#include "report/stats_chart.h"

namespace {

void sayNotWritten(Platform& platform, Phase phase, const Error& error,
                   const Replacement& replacement, const char* path, const Settings& settings) {
  ScanPlace none{};
  StopWords words;
  describeStop(words, phase, error, {settings, none, replacement.step, &platform, path});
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
  const char* paths[] = {kStatsChartPath, kStatsPagePath};
  const std::string contents[] = {formatStatsChart(parts), formatStatsPage(parts)};
  Replacement chart(platform);
  Replacement page(platform);
  Replacement* files[] = {&chart, &page};
  for (int i = 0; i < 2; ++i) {
    Error error = beginReplacement(*files[i], paths[i], MissingTarget::kLeaveMissing);
    Phase phase = kPhasePageCreation;
    if (!failed(error)) {
      error = completeReplacement(*files[i], contents[i].data(), contents[i].size());
      phase = kPhasePageWriting;
    }
    if (failed(error)) {
      sayNotWritten(platform, phase, error, *files[i], paths[i], settings);
      return kCheckNotWritten;
    }
  }
  HeldBreaks held(platform);
  for (int i = 0; i < 2; ++i) {
    if (Error error = commitReplacement(*files[i]); failed(error)) {
      sayNotWritten(platform, kPhasePageWriting, error, *files[i], paths[i], settings);
      return kCheckNotWritten;
    }
  }
  return kCheckPublishes;
}
