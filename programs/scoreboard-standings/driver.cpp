#include "programs/scoreboard-standings/driver.h"

#include <string>
#include <vector>

#include "directory/directory.h"
#include "platform/replacement_set.h"
#include "platform/system_words.h"
#include "programs/common/program.h"
#include "programs/common/stats_files.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-standings/chart.h"
#include "programs/scoreboard-standings/contest_file.h"
#include "programs/scoreboard-standings/options.h"
#include "programs/scoreboard-standings/standings.h"
#include "programs/scoreboard-standings/standings_page.h"
#include "programs/scoreboard-standings/standings_words.h"
#include "report/page.h"
#include "report/ranking.h"
#include "report/test_outcomes.h"
#include "results/scan.h"

namespace {

// The tables a run fills.
struct Run {
  Directory directory;
  ParticipantTable participants;
  ScanPlace scanPlace;
  WholeNames wholeNames;  // of the part just scanned
  PageText pageText;      // the page being written: each part's, then the standings
  MemoryUse* memory;      // what the run is doing, for the stop of an allocation that fails
  std::vector<PartOutcomes> stats;  // each part's tests, for --stats
};

// How a run is going: a part that stops outranks a file that could not be
// replaced, as the statuses are ordered.
struct Outcome {
  bool partStops = false;
  bool notWritten = false;
};

int statusOf(const Outcome& outcome) {
  if (outcome.partStops) return kStandingsPartStops;
  return outcome.notWritten ? kStandingsNotWritten : kStandingsWritten;
}

// standings.htm and standings.svg join the set, the table to go in place
// after the chart, so that a stop before the table's rename leaves the old
// table.
bool addStandingsFiles(Platform& platform, const StandingsOptions& options, ReplacementSet& files,
                       std::size_t* table, std::size_t* chart) {
  if (!addOrSayKept(platform, kStandingsProgram, files, kStandingsPath,
                    MissingTarget::kLeaveMissing, table))
    return false;
  if (!options.chart) return true;
  if (!addOrSayKept(platform, kStandingsProgram, files, kChartPath, MissingTarget::kLeaveMissing,
                    chart))
    return false;
  files.members[*table].after = *chart;
  return true;
}

// The page just written in the run's buffer, which the set takes over: the
// next page is written in a buffer of its own.
void givePage(ReplacementSet& files, std::size_t member, PageText& page) {
  giveContent(files, member, std::move(page.bytes), page.length);
  page = PageText{};
}

// The part's page as a run of scoreboard in its folder writes it, from the
// table just scored.
void givePartPage(Run& run, const Part& part, ReplacementSet& files, std::size_t member) {
  std::vector<int> order = rankedOrder(run.participants);
  formatPage(part.settings, run.participants, order, run.directory, run.pageText);
  givePage(files, member, run.pageText);
}

// The part's title beside its page, put in place right after it, where
// the part's folder holds one: a contest laid out before there were titles
// has no link to write it through, and its runs go on as they did.
void addPartTitle(Platform& platform, ReplacementSet& files, const Part& part, std::size_t page,
                  Outcome& outcome) {
  std::size_t title = kNoMember;
  if (!addOrSayKept(platform, kStandingsProgram, files, pathInFolder(part.folder, kPartTitlePath),
                    MissingTarget::kOnlyWhereItStands, &title)) {
    outcome.notWritten = true;
    return;
  }
  files.members[title].after = page;
  giveContent(files, title, formatPartTitle(part));
}

// Scores one part as a run of scoreboard in its folder would, and adds it
// to the standings, when given. With --pages (files given), its page joins
// the set before a result file is read, as that run begins it, so that a
// part that stops leaves the page as its run leaves it, and gets its
// content once the part is scored, its title with it. With --stats, its
// tests' outcomes are counted from the same table.
void scorePart(Platform& platform, Run& run, const Part& part, ReplacementSet* files,
               Standings* standings, bool stats, Outcome& outcome) {
  std::size_t page = kNoMember;
  Error begun = files != nullptr ? addToSet(*files, pathInFolder(part.folder, kPagePath),
                                            MissingTarget::kCreateEmpty, &page)
                                 : kSuccess;
  Error scanned = scanResults(platform, part.settings, run.participants, &run.scanPlace, nullptr,
                              {part.folder.c_str(), &run.wholeNames});
  if (failed(scanned) && run.scanPlace.entry.length == 0 && run.participants.count == 0) {
    sayUnreadableFolder(platform, part, scanned);
    outcome.partStops = true;
    return;
  }
  if (failed(begun)) {
    sayKept(platform, kStandingsProgram, files->members[page]);
    outcome.notWritten = true;
  }
  if (failed(scanned)) {
    sayStop(platform, kStandingsProgram, kPhaseResultScan, scanned,
            {part.settings, run.scanPlace, Replacement::kFinding, &platform, kStandingsPath,
             kContestDirectoryPath, part.folder.c_str()});
    // A page that could not be begun is where its run would have stopped.
    if (!failed(begun)) sayRunStop(platform, part, scanned, files != nullptr);
    outcome.partStops = true;
    return;
  }
  if (run.participants.count == 0)
    sayAt(platform, part.folder, 0, "warning",
          "no result file (NAME.TXT) in the part's folder, so nobody took part in it");
  // The standings take the table in the order of the scan, before the
  // ranking orders it for the page.
  if (standings != nullptr) {
    PartAdded added = addPart(*standings, run.participants, run.wholeNames);
    if (added.kind != PartAdded::kAdded) {
      sayNotAdded(platform, part, run.wholeNames, added);
      outcome.partStops = true;
    }
  }
  if (stats)
    run.stats.push_back({part.folder, part.title, run.participants.count,
                         countOutcomes(run.participants, part.settings)});
  if (files != nullptr) givePartPage(run, part, *files, page);
  if (files != nullptr && !failed(begun)) addPartTitle(platform, *files, part, page, outcome);
}

int makeStandings(Platform& platform, const StandingsOptions& options, Run& run) {
  std::vector<Part> parts;
  if (!readContestFile(platform, parts)) return kStandingsBadContest;
  *run.memory = {kPhaseDirectoryLoad, "the participant directory", "db.dat"};
  Error notThere;
  if (Error error = loadDirectory(platform, run.directory, &notThere, kContestDirectoryPath);
      failed(error)) {
    ScanPlace none{};
    sayStop(platform, kStandingsProgram, kPhaseDirectoryLoad, error,
            {kDefaultSettings, none, Replacement::kFinding, &platform, kStandingsPath,
             kContestDirectoryPath});
    return kStandingsPartStops;
  }
  sayDirectoryUnread(platform, kStandingsProgram, kContestDirectoryPath, notThere);
  bool pages = options.pages;  // never beside --list, which writes nothing
  ReplacementSet files(platform);
  std::size_t table = kNoMember;
  std::size_t chart = kNoMember;
  Outcome outcome;
  // Whether the standings can still be written; the pages are written whatever it is.
  bool standingsGo = options.listing || addStandingsFiles(platform, options, files, &table, &chart);
  if (!standingsGo) {
    outcome.notWritten = true;
    if (!pages) return statusOf(outcome);
  }
  StatsFiles stats;
  bool statsGo =
      options.stats && !options.listing && addStatsFiles(platform, kStandingsProgram, files, stats);
  if (options.stats && !options.listing && !statsGo) outcome.notWritten = true;
  Standings standings;
  startStandings(standings, static_cast<int>(parts.size()));
  *run.memory = {kPhaseResultScan, "the parts' tables and the standings"};
  for (const Part& part : parts) {
    Standings* adding = standingsGo && !outcome.partStops ? &standings : nullptr;
    scorePart(platform, run, part, pages ? &files : nullptr, adding, options.stats, outcome);
    if (outcome.partStops && !pages) return statusOf(outcome);
  }
  *run.memory = {kPhasePageWriting, "the standings"};
  rankStandings(standings);
  giveAwards(standings, options.awards);
  if (options.listing) {
    platform.writeConsole(options.stats ? listOutcomes(run.stats)
                                        : listStandings(parts, standings, run.directory));
    return kStandingsWritten;
  }
  if (statsGo && !outcome.partStops) giveStats(files, stats, run.stats);
  if (standingsGo && !outcome.partStops) {
    bool withAwards = options.awards.kind != AwardRule::kNone;
    formatStandings(parts, standings, run.directory, withAwards, run.pageText);
    givePage(files, table, run.pageText);
    if (chart != kNoMember) giveContent(files, chart, formatChart(parts, standings));
  }
  for (std::size_t kept : commitSet(files)) {
    sayKept(platform, kStandingsProgram, files.members[kept]);
    outcome.notWritten = true;
  }
  if (pages && outcome.partStops) sayStandingsKept(platform, options.chart);
  return statusOf(outcome);
}

Ending standingsAsAsked(Platform& platform, int argc, const char* const* argv, MemoryUse& memory) {
  Run run{};
  run.memory = &memory;
  StandingsOptions options = readStandingsOptions(argc, argv);
  if (options.request != Request::kNone) {
    answer(platform, options.request, kStandingsProgram, standingsUsage());
    return {kStandingsWritten, {}};
  }
  if (options.usageError.length > 0) {
    sayWrongCommandLine(platform, kStandingsProgram, view(options.usageError));
    return {kStandingsBadContest, {}};
  }
  return {makeStandings(platform, options, run), {}};
}

}  // namespace

int runStandings(Platform& platform, int argc, const char* const* argv) {
  MemoryUse memory{kPhaseDirectoryLoad, "contest.tsv"};
  return runProgram(platform, kStandingsProgram, memory,
                    [&] { return standingsAsAsked(platform, argc, argv, memory); });
}
