#include "run/driver.h"

#include "directory/directory.h"
#include "report/page.h"
#include "report/ranking.h"
#include "results/participant.h"
#include "results/scan.h"
#include "run/exit_status.h"
#include "run/fatal_stop.h"
#include "run/settings.h"

namespace {

// Everything a run holds, for as long as it runs; nothing is allocated on the way.
struct Run {
  Settings settings;
  Directory directory;
  ColumnHeader columnHeader;
  PageFile page;
  ParticipantTable participants;
  PageText pageText;
};

int runPhases(Platform& platform, int argc, const char* const* argv, Run& run) {
  if (!readSettings(argc, argv, &run.settings)) return kExitBadArgument;
  loadDirectory(platform, run.directory);
  run.columnHeader = buildColumnHeader();
  createPage(platform, run.page);
  scanResults(platform, run.settings, run.participants);
  rankParticipants(run.participants);
  formatPage(run.settings, run.participants, run.directory, run.columnHeader, run.pageText);
  writePage(platform, run.page, run.pageText);
  return kExitSuccess;
}

}  // namespace

int runScoreboard(Platform& platform, int argc, const char* const* argv) {
  // Static because the page buffer is too large to want on the stack. Each
  // phase sets up what it uses, so a run never pays to clear all of it.
  static Run run;
  run.page.temporaryExists = false;  // what a stop before the page's creation looks at
  run.page.temporaryOpen = false;
  int status;
  FatalStopLine line{};
  try {
    status = runPhases(platform, argc, argv, run);
  } catch (const FatalStop& stop) {
    discardPage(platform, run.page);
    status = stop.errorNumber;
    line = formatFatalStopLine(stop);
  } catch (const KeyboardBreak&) {
    discardPage(platform, run.page);
    return kExitBreak;
  }
  if (platform.ctrlBreakPressed()) {
    platform.writeConsole("^C\r\n");
    return kExitBreak;
  }
  platform.writeConsole(std::string_view(line.bytes, line.length));
  return status;
}
