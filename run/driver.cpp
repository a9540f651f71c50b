#include "run/driver.h"

#include <optional>

#include "directory/directory.h"
#include "platform/replacement.h"
#include "report/page.h"
#include "report/ranking.h"
#include "results/participant.h"
#include "results/scan.h"
#include "run/command_line.h"
#include "run/exit_status.h"
#include "run/fatal_stop.h"

namespace {

// The tables a run fills, for as long as it runs; static storage, since the
// page buffer is too large to want on the stack.
struct Run {
  Settings settings;
  Directory directory;
  ParticipantTable participants;
  PageText pageText;
};

// How the phases ended: the exit status, and the stop when it was a fatal one.
struct Outcome {
  int status;
  std::optional<FatalStop> stop;
};

Outcome stopAt(Phase phase, const Error& error) {
  return {error.number, FatalStop{error.number, phase, error.position}};
}

Outcome runPhases(Platform& platform, int argc, const char* const* argv, Run& run) {
  if (!readSettings(argc, argv, &run.settings)) return {kExitBadArgument, std::nullopt};
  if (Error error = loadDirectory(platform, run.directory); failed(error))
    return stopAt(kPhaseDirectoryLoad, error);
  // The page's owner: the temporary file goes on every way out but the rename.
  Replacement page(platform);
  if (Error error = preparePage(page); failed(error)) return stopAt(kPhasePageCreation, error);
  if (Error error = scanResults(platform, run.settings, run.participants); failed(error))
    return stopAt(kPhaseResultScan, error);
  rankParticipants(run.participants);
  formatPage(run.settings, run.participants, run.directory, run.pageText);
  if (Error error = writePage(page, run.pageText); failed(error))
    return stopAt(kPhasePageWriting, error);
  return {kExitSuccess, std::nullopt};
}

}  // namespace

int runScoreboard(Platform& platform, int argc, const char* const* argv) {
  static Run run;
  Outcome outcome;
  try {
    outcome = runPhases(platform, argc, argv, run);
  } catch (const KeyboardBreak&) {
    return kExitBreak;
  }
  if (platform.ctrlBreakPressed()) {
    platform.writeConsole("^C\r\n");
    return kExitBreak;
  }
  if (outcome.stop) {
    FatalStopLine line = formatFatalStopLine(*outcome.stop);
    platform.writeConsole(std::string_view(line.bytes, line.length));
  }
  return outcome.status;
}
