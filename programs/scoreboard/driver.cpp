#include "programs/scoreboard/driver.h"

#include <string>
#include <vector>

#include "base/append_all.h"
#include "base/printable.h"
#include "directory/directory.h"
#include "platform/replacement.h"
#include "platform/system_error.h"
#include "platform/system_words.h"
#include "programs/common/command_line.h"
#include "programs/common/fatal_stop.h"
#include "programs/common/program.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard/exit_status.h"
#include "report/page.h"
#include "report/ranking.h"
#include "results/participant.h"
#include "results/scan.h"

namespace {

// The usage, with the limit and the defaults from their constants.
std::string usage() {
  const Settings& defaults = kDefaultSettings;
  return "Usage: scoreboard [TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS]\n"
         "Score the result files in the working folder and write them, ranked, to\n"
         "index.htm as one HTML table.\n"
         "\n"
         "  TESTS               tests read from each result file, at most " +
         number(kMaxTests) + " (default " + number(defaults.testCount) +
         ")\n"
         "  FIRST-TIER-LAST     the last test of the first tier (default " +
         number(defaults.firstTierLast) +
         ")\n"
         "  FIRST-TIER-POINTS   points for each passed test of the first tier (default " +
         number(defaults.firstTierPoints) +
         ")\n"
         "  SECOND-TIER-POINTS  points for each passed test above it (default " +
         number(defaults.secondTierPoints) +
         ")\n"
         "\n"
         "Give all four or none: any other number of arguments means the defaults.\n"
         "An integer may be hexadecimal after '$' (" SCOREBOARD_HEXADECIMAL_EXAMPLE
         ").\n"
         "\n"
         "Reads   NAME.TXT, one per participant, three numbers a test: status (1 is\n"
         "        passed), a value, and the reason code (-1 T, 0 F, 1 O)\n"
         "        " +
         shownPath(kDirectoryPath) +
         ", display names and e-mail addresses (scoreboard-directory)\n"
         "Writes  index.htm, replaced in one rename; nothing else\n"
         "\n"
         "Exit status: 0 the page was written, 1 a bad argument, 255 a keyboard break,\n"
         "any other a fatal stop with that error number, shown as\n"
         "\"Runtime error NNN at PPPP:QQQQ.\" and in words on standard error.\n"
         "\n"
         "Check a folder without writing anything: scoreboard-check.\n";
}

// The tables a run fills, for as long as it runs, and what it is doing
// with its memory, for the stop of an allocation that fails.
struct Run {
  Settings settings;
  Directory directory;
  ParticipantTable participants;
  PageText pageText;
  ScanPlace scanPlace;
  MemoryUse* memory;
};

// A run in the wrong folder would otherwise publish an empty table in silence.
void sayNoResultFiles(Platform& platform) {
  Message words{};
  append(words, "scoreboard: ");
  append(words, kNoResultFileWords);
  sayLine(platform, words);
}

// The driver's one way to a fatal stop: the phase goes with the error, the
// words are found while what the run was doing is still at hand, and they
// are said at once, Ctrl-Break or not.
Ending stopAt(Platform& platform, Run& run, Phase phase, const Error& error,
              const Replacement& page) {
  sayStop(platform, "scoreboard", phase, error,
          {run.settings, run.scanPlace, page.step, &platform});
  static FatalStopLine line;
  line = formatFatalStopLine({error.number, phase, error.position});
  return {error.number, view(line)};
}

Ending runPhases(Platform& platform, Run& run) {
  // The page's owner: the temporary file goes on every way out but the rename.
  Replacement page(platform);
  Error notThere;
  *run.memory = {kPhaseDirectoryLoad, "the participant directory", kDirectoryPath};
  if (Error error = loadDirectory(platform, run.directory, &notThere); failed(error))
    return stopAt(platform, run, kPhaseDirectoryLoad, error, page);
  sayDirectoryUnread(platform, "scoreboard", kDirectoryPath, notThere);
  *run.memory = {kPhasePageCreation, "replacing index.htm"};
  if (Error error = preparePage(page); failed(error))
    return stopAt(platform, run, kPhasePageCreation, error, page);
  *run.memory = {kPhaseResultScan, "the table of result files"};
  // Most contests have a record for every participant: room for as many
  // from the start spares the table its copies as it grows.
  reserveTable(run.participants, run.directory.count);
  Error scanned = scanResults(platform, run.settings, run.participants, &run.scanPlace);
  if (failed(scanned)) return stopAt(platform, run, kPhaseResultScan, scanned, page);
  if (run.participants.count == 0) sayNoResultFiles(platform);
  *run.memory = {kPhasePageWriting, "the new page"};
  std::vector<int> order = rankedOrder(run.participants);
  formatPage(run.settings, run.participants, order, run.directory, run.pageText);
  if (Error error = writePage(page, run.pageText); failed(error))
    return stopAt(platform, run, kPhasePageWriting, error, page);
  return {kExitSuccess, {}};
}

// The command line, then the phases when it asks for a run.
Ending runCommandLine(Platform& platform, int argc, const char* const* argv, Run& run) {
  CommandLine line = readCommandLine(argc, argv, &run.settings);
  if (line.request != Request::kNone) {
    answer(platform, line.request, "scoreboard", usage());
    return {kExitSuccess, {}};
  }
  if (line.badArgument != 0) {
    Message problem{};
    describeBadArgument(problem, line);
    sayWrongCommandLine(platform, "scoreboard", view(problem));
    return {kExitBadArgument, {}};
  }
  Message words{};
  append(words, "scoreboard: ");
  if (describeArgumentCount(words, line)) sayLine(platform, words);
  return runPhases(platform, run);
}

}  // namespace

int runScoreboard(Platform& platform, int argc, const char* const* argv) {
  MemoryUse memory{kPhaseDirectoryLoad, "the run's tables"};
  return runProgram(platform, "scoreboard", memory, [&] {
    Run run{};
    run.memory = &memory;
    return runCommandLine(platform, argc, argv, run);
  });
}
