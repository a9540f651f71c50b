/*
 * Checks a contest folder as a run would read it, one stage after another: the arguments, the
 * directory file, the page, then the result files. The stages report to one Findings, whose status
 * is the exit status unless writing the statistics gives a higher one. Later stages compare the
 * settings and tables that earlier ones filled, so their order matters. An error ends the check
 * before anything is counted, ranked or listed.
 */
#include "programs/scoreboard-check/checker.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "directory/directory.h"
#include "platform/replacement.h"
#include "programs/common/command_line.h"
#include "programs/common/fatal_stop.h"
#include "programs/common/program.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-check/contest_checks.h"
#include "programs/scoreboard-check/findings.h"
#include "programs/scoreboard-check/listing.h"
#include "programs/scoreboard-check/options.h"
#include "programs/scoreboard-check/scan_listener.h"
#include "programs/scoreboard-check/stats_files.h"
#include "report/ranking.h"
#include "report/test_outcomes.h"
#include "results/scan.h"

namespace {

// The help after the files it names.
constexpr char kUsageAfterFiles[] =
    "\n"
    "Each finding is one line, FILE:LINE: error|warning|note: what, as editors\n"
    "read them. An error is what would stop a run, and names the error number the\n"
    "run would stop with; a warning is what a run takes in its stride but is\n"
    "seldom meant; a note is worth knowing.\n"
    "\n"
    "  --list           print the table a run would publish, tab-separated, in page\n"
    "                   order: place, position in the scan (decimal and hexadecimal,\n"
    "                   as in \"Runtime error NNN at 0005:QQQQ.\"), file, name\n"
    "                   (as the page shows it), e-mail, total and marks\n"
    "  --stats          also write stats.htm and stats.svg, the jury's view of each\n"
    "                   test: its points, how many passed it and how many ended with\n"
    "                   each other reason; with --list, print those counts instead\n"
    "  --fail-on=LEVEL  also fail (status 1) on a finding of LEVEL: warning, or\n"
    "                   note (warnings too); error, the default, fails on errors only\n"
    "\n"
    "Exit status: 0 a run would publish the page, 1 it would, but --fail-on found\n"
    "what it names, 2 a run would stop or the command line is wrong, 3 stats.htm\n"
    "or stats.svg could not be written, 203 there was not enough memory for the\n"
    "check (\"Runtime error 203 at PPPP:0000.\"), 255 a keyboard break. So\n"
    "'scoreboard-check ARGS && scoreboard ARGS' publishes only what a run can.\n";

// The help, with the directory's path as the words show it.
std::string usage() {
  return "Usage: scoreboard-check [--list] [--stats] [--fail-on=LEVEL] [TESTS FIRST-TIER-LAST "
         "FIRST-TIER-POINTS SECOND-TIER-POINTS]\n"
         "Check what scoreboard would read in the working folder, with the same\n"
         "arguments, and write nothing but what --stats asks for: the result files,\n" +
         shownPath(kDirectoryPath) + " and index.htm.\n" + kUsageAfterFiles;
}

// The tables a check fills.
struct Check {
  Settings settings;
  Directory directory;
  ParticipantTable table;
  ScanPlace place;
  WholeNames names;  // of the result files, beyond the 12 bytes the table keeps
};

int check(Platform& platform, const CheckOptions& options, MemoryUse& memory) {
  Check run{};
  CommandLine line = readCommandLine(static_cast<int>(options.runArguments.size()),
                                     options.runArguments.data(), &run.settings);
  Findings findings(platform, options.listing, options.failOn);
  Message text{};
  // A bad argument leaves no settings to check the folder with, so nothing is read and this is the
  // only finding.
  if (line.badArgument != 0) {
    describeBadArgument(text, line);
    append(text, " (a run stops with status 1)");
    findings.say(kErrorFinding, {}, 0, text);
    return findings.status();
  }
  // A wrong count is no error: the check goes on with the defaults, so 3 arguments are scored as
  // 20 10 5 10.
  if (describeArgumentCount(text, line)) findings.say(kWarningFinding, {}, 0, text);
  checkTiers(run.settings, findings);
  // Set before each stage allocates, so that the words for a failed allocation name what it was
  // for.
  memory = {kPhaseDirectoryLoad, "the participant directory", kDirectoryPath};
  bool directoryLoaded = checkDirectory(platform, findings, run.settings, run.directory);
  if (directoryLoaded) checkTwins(run.directory, findings);
  checkPage(platform, findings, run.settings);
  memory = {kPhaseResultScan, "the table of result files"};
  ScanListener listener(findings, run.settings);
  Error scanned =
      scanResults(platform, run.settings, run.table, &run.place, &listener, {".", &run.names});
  if (failed(scanned)) {
    findings.sayStop(kPhaseResultScan, scanned, {run.settings, run.place, Replacement::kFinding});
  } else {
    checkSomeoneTakesPart(run.table, findings);
  }
  if (directoryLoaded) {
    // Done even after a failed scan, for the participants already in the table.
    checkNames(run.table, run.directory, run.names, run.directory.count > 0, findings);
    // Needs the whole table: after a scan that stopped early, the record of a file not reached
    // would look unmatched.
    if (!failed(scanned)) checkUnmatchedRecords(run.table, run.directory, findings);
  }
  // From here on the table counts as what a run would publish, which an error rules out, so no
  // statistics are written and nothing is listed.
  if (findings.errors() > 0) return findings.status();
  memory = {kPhasePageWriting, "the table a run would publish"};
  if (options.stats) {
    // The working folder is the single part and has no name, so the part column of the listed
    // counts stays empty.
    std::vector<PartOutcomes> folder = {
        {"", "", run.table.count, countOutcomes(run.table, run.settings)}};
    int written = writeStats(platform, folder, options.listing);
    // Files written without a listing leave the ties below still to be noted. Otherwise the higher
    // status wins: 3 for files not written, even where --fail-on alone would give 1.
    if (written != kCheckPublishes || options.listing) return std::max(written, findings.status());
  }
  // The counts above are taken in scan order; the listing and the ties need the ranked table.
  rankParticipants(run.table);
  if (options.listing) {
    listTable(platform, run.table, run.directory, run.names, run.settings);
    return findings.status();
  }
  // Noted only without --list, whose table shows a tie as equal places, such as 1, 1 and 3.
  noteTies(run.table, run.names, findings);
  return findings.status();
}

Ending checkAsAsked(Platform& platform, int argc, const char* const* argv, MemoryUse& memory) {
  CheckOptions options = readCheckOptions(argc, argv);
  // A request such as --help is answered first and ends with 0, before a wrong option is looked
  // at.
  if (options.request != Request::kNone) {
    answer(platform, options.request, kCheckerName, usage());
    return {kCheckPublishes, {}};
  }
  if (options.usageError.length > 0) {
    sayWrongCommandLine(platform, kCheckerName, view(options.usageError));
    return {kCheckWouldStop, {}};
  }
  return {check(platform, options, memory), {}};
}

}  // namespace

int runChecker(Platform& platform, int argc, const char* const* argv) {
  // Lives outside the check, which updates it by reference, so the stage reached is still known
  // when an allocation fails partway.
  MemoryUse memory{kPhaseDirectoryLoad, "the check's tables"};
  return runProgram(platform, kCheckerName, memory,
                    [&] { return checkAsAsked(platform, argc, argv, memory); });
}
