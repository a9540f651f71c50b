#include "programs/scoreboard-standings/driver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/printable.h"
#include "directory/directory.h"
#include "platform/replacement.h"
#include "platform/system_error.h"
#include "platform/system_words.h"
#include "programs/common/fatal_stop.h"
#include "programs/common/owner_words.h"
#include "programs/common/people_table.h"
#include "programs/common/program.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-standings/chart.h"
#include "programs/scoreboard-standings/contest_file.h"
#include "programs/scoreboard-standings/options.h"
#include "programs/scoreboard-standings/part_folder.h"
#include "programs/scoreboard-standings/standings.h"
#include "programs/scoreboard-standings/standings_page.h"
#include "report/page.h"
#include "report/ranking.h"
#include "results/scan.h"

namespace {

constexpr std::string_view kProgram = "scoreboard-standings";
// A part's folder holds the contest's directory file one level up, as its ../db.dat.
constexpr char kContestDirectoryPath[] = "db.dat";

// The tables a run fills.
struct Run {
  Directory directory;
  ParticipantTable participants;
  ScanPlace scanPlace;
  WholeNames wholeNames;  // of the part just scanned
  StopWords words;
  PageText pageText;  // a part's page, for --pages
  MemoryUse* memory;  // what the run is doing, for the stop of an allocation that fails
};

// "FILE:LINE: KIND: WHAT", or "scoreboard-standings: FILE: KIND: WHAT".
void sayAt(Platform& platform, std::string_view file, int line, std::string_view kind,
           std::string_view what) {
  sayAbout(platform, kProgram, file, line, kind, what);
}

// A stop in words, as describeStop finds them for scoreboard.
void sayStop(Platform& platform, Run& run, Phase phase, const Error& error,
             const StopContext& context) {
  describeStop(run.words, phase, error, context);
  Message words{};
  appendStopWords(words, kProgram, run.words);
  sayLine(platform, words);
}

// A part's folder that cannot be listed, named at its line of contest.tsv.
void sayUnreadableFolder(Platform& platform, const Part& part, const Error& error) {
  Message what{};
  append(what, "the part's folder ");
  appendQuoted(what, part.folder);
  bool missing = error.number == kFileNotFound || error.number == kPathNotFound;
  append(what, missing ? " is not in the contest folder: " : " cannot be read: ");
  appendCause(what, error);
  appendOwners(what, &platform, error, part.folder.c_str(), Failed::kTheFolder);
  sayAt(platform, kContestPath, part.line, "error", view(what));
}

// What a part's run of scoreboard would stop with, and where; with
// --pages, that the part's page stays as that run leaves it.
void sayRunStop(Platform& platform, const Part& part, const Error& error, bool pages) {
  FatalStopLine line = formatFatalStopLine({error.number, kPhaseResultScan, error.position});
  Message what{};
  append(what, pages ? "its page keeps the old table, as a run of scoreboard in it stops: "
                     : "a run of scoreboard in it stops: ");
  std::string stop(view(line));
  stop.resize(stop.size() - 2);  // without its CR LF
  append(what, stop);
  sayAt(platform, part.folder, 0, "note", view(what));
}

// The page phases' words for one of the files replaced.
void sayReplaceStop(Platform& platform, Run& run, Phase phase, const Error& error,
                    const Replacement& replacement, const char* path) {
  ScanPlace none{};
  sayStop(platform, run, phase, error,
          {kDefaultSettings, none, replacement.step, &platform, path, kContestDirectoryPath});
}

// A part's page with --pages, kept ready until every file is: replaced
// through the part's folder as the working folder, so that it is the
// folder's index.htm by a run's own rule.
struct PartPage {
  PartPage(Platform& platform, const Part& part)
      : folder(platform, part.folder), page(folder), path(pathInFolder(part.folder, kPagePath)) {}
  PartFolder folder;
  Replacement page;
  std::string path;  // as the words name it
  bool ready = false;
};

// A part that stops outranks a file that could not be replaced.
int worse(int status, int other) {
  return status == kStandingsPartStops || other == kStandingsWritten ? status : other;
}

// Adds a scored part to the standings, or says why it cannot be.
int addToStandings(Platform& platform, Run& run, const Part& part, Standings& standings) {
  PartAdded added = addPart(standings, run.participants, run.wholeNames);
  if (added.kind == PartAdded::kAdded) return kStandingsWritten;
  auto path = [&](int position) {
    return pathInFolder(part.folder, wholeName(run.wholeNames, position));
  };
  Message what{};
  if (added.kind == PartAdded::kSameParticipant) {
    append(what, "is the same participant as ");
    appendShownPath(what, path(added.earlierPosition));
    append(what, " (");
    append(what, kAsciiCaseAside);
    append(what, "); a part holds one file a participant");
  } else {
    append(what, "a participant beyond the standings' limit of ");
    appendNumber(what, kMaxStandingsRows);
    append(what, " across the parts");
  }
  sayAt(platform, path(added.position), 0, "error", view(what));
  return kStandingsPartStops;
}

// The part's page as a run of scoreboard in its folder writes it, from the
// table just scored, in the file made ready for it.
int completePage(Platform& platform, Run& run, const Part& part, PartPage& page) {
  std::vector<int> order = rankedOrder(run.participants);
  formatPage(part.settings, run.participants, order, run.directory, run.pageText);
  std::string_view text = view(run.pageText);
  if (Error error = completeReplacement(page.page, text.data(), text.size()); failed(error)) {
    sayReplaceStop(platform, run, kPhasePageWriting, error, page.page, page.path.c_str());
    abandonReplacement(page.page);
    return kStandingsNotWritten;
  }
  page.ready = true;
  return kStandingsWritten;
}

// Scores one part as a run of scoreboard in its folder would, and adds it
// to the standings, when given. With --pages, its page is begun before a
// result file is read, as that run begins it, so that a part that stops
// leaves the page as its run leaves it, and made ready once it is scored.
int scorePart(Platform& platform, Run& run, const Part& part, PartPage* page,
              Standings* standings) {
  Error begun = page != nullptr ? preparePage(page->page) : kSuccess;
  auto abandonPage = [&] {
    if (page != nullptr) abandonReplacement(page->page);
  };
  Error scanned = scanResults(platform, part.settings, run.participants, &run.scanPlace, nullptr,
                              {part.folder.c_str(), &run.wholeNames});
  if (failed(scanned) && run.scanPlace.entry.length == 0 && run.participants.count == 0) {
    abandonPage();
    sayUnreadableFolder(platform, part, scanned);
    return kStandingsPartStops;
  }
  int status = kStandingsWritten;
  if (failed(begun)) {
    sayReplaceStop(platform, run, kPhasePageCreation, begun, page->page, page->path.c_str());
    abandonPage();
    status = kStandingsNotWritten;
  }
  if (failed(scanned)) {
    abandonPage();
    sayStop(platform, run, kPhaseResultScan, scanned,
            {part.settings, run.scanPlace, Replacement::kFinding, &platform, kStandingsPath,
             kContestDirectoryPath, part.folder.c_str()});
    // A page that could not be begun is where its run would have stopped.
    if (!failed(begun)) sayRunStop(platform, part, scanned, page != nullptr);
    return kStandingsPartStops;
  }
  if (run.participants.count == 0)
    sayAt(platform, part.folder, 0, "warning",
          "no result file (NAME.TXT) in the part's folder, so nobody took part in it");
  // The standings take the table in the order of the scan, before the
  // ranking orders it for the page.
  if (standings != nullptr) status = worse(status, addToStandings(platform, run, part, *standings));
  if (page != nullptr && !failed(begun))
    status = worse(status, completePage(platform, run, part, *page));
  return status;
}

// Begins the replacement of standings.htm or standings.svg.
int beginStandingsFile(Platform& platform, Run& run, Replacement& replacement, const char* path) {
  if (Error error = beginReplacement(replacement, path, MissingTarget::kLeaveMissing);
      failed(error)) {
    sayReplaceStop(platform, run, kPhasePageCreation, error, replacement, path);
    return kStandingsNotWritten;
  }
  return kStandingsWritten;
}

// Makes both files ready; the chart is put in place first, so that a stop
// before the table's rename leaves the old table.
int completeStandings(Platform& platform, Run& run, Replacement& table, Replacement* chart,
                      std::string_view page, const std::string& svg) {
  if (Error error = completeReplacement(table, page.data(), page.size()); failed(error)) {
    sayReplaceStop(platform, run, kPhasePageWriting, error, table, kStandingsPath);
    return kStandingsNotWritten;
  }
  if (chart != nullptr) {
    if (Error error = completeReplacement(*chart, svg.data(), svg.size()); failed(error)) {
      sayReplaceStop(platform, run, kPhasePageWriting, error, *chart, kChartPath);
      return kStandingsNotWritten;
    }
  }
  return kStandingsWritten;
}

int commitStandings(Platform& platform, Run& run, Replacement& table, Replacement* chart) {
  if (chart != nullptr) {
    if (Error error = commitReplacement(*chart); failed(error)) {
      sayReplaceStop(platform, run, kPhasePageWriting, error, *chart, kChartPath);
      return kStandingsNotWritten;
    }
  }
  if (Error error = commitReplacement(table); failed(error)) {
    sayReplaceStop(platform, run, kPhasePageWriting, error, table, kStandingsPath);
    return kStandingsNotWritten;
  }
  return kStandingsWritten;
}

// From the first rename on, a break changes nothing: every file made ready
// goes in place, so that a break's status always means the old ones. Each
// page's commit holds breaks on its own folder's platform, and nothing
// between the commits would notice one.
int commitEverything(Platform& platform, Run& run, Replacement& table, Replacement* chart,
                     bool standingsReady, std::vector<std::unique_ptr<PartPage>>& pages) {
  HeldBreaks held(platform);
  int status = standingsReady ? commitStandings(platform, run, table, chart) : kStandingsWritten;
  for (std::unique_ptr<PartPage>& page : pages) {
    if (!page->ready) continue;
    if (Error error = commitReplacement(page->page); failed(error)) {
      sayReplaceStop(platform, run, kPhasePageWriting, error, page->page, page->path.c_str());
      status = kStandingsNotWritten;
    }
  }
  return status;
}

// Standings that a part keeps from being made, said where the other parts'
// pages are written all the same.
void sayStandingsKept(Platform& platform, const StandingsOptions& options) {
  sayAbout(platform, kProgram, kStandingsPath, 0, "note",
           options.chart ? "keeps the old standings, and standings.svg the old chart"
                         : "keeps the old standings");
}

int makeStandings(Platform& platform, const StandingsOptions& options, Run& run) {
  std::vector<Part> parts;
  if (!readContestFile(platform, parts)) return kStandingsBadContest;
  *run.memory = {kPhaseDirectoryLoad, "the participant directory, db.dat"};
  Error notThere;
  if (Error error = loadDirectory(platform, run.directory, &notThere, kContestDirectoryPath);
      failed(error)) {
    ScanPlace none{};
    sayStop(platform, run, kPhaseDirectoryLoad, error,
            {kDefaultSettings, none, Replacement::kFinding, &platform, kStandingsPath,
             kContestDirectoryPath});
    return kStandingsPartStops;
  }
  sayDirectoryUnread(platform, kProgram, kContestDirectoryPath, notThere);
  // The owners of the files being replaced: each temporary file goes on
  // every way out but its rename.
  Replacement table(platform);
  Replacement chart(platform);
  Replacement* withChart = options.chart ? &chart : nullptr;
  // The standings' own status; with --pages, the pages are written whatever it is.
  int standingsStatus = kStandingsWritten;
  if (!options.listing) {
    standingsStatus = beginStandingsFile(platform, run, table, kStandingsPath);
    if (standingsStatus == kStandingsWritten && withChart != nullptr)
      standingsStatus = beginStandingsFile(platform, run, chart, kChartPath);
    if (standingsStatus != kStandingsWritten && !options.pages) return standingsStatus;
  }
  Standings standings;
  startStandings(standings, static_cast<int>(parts.size()));
  int pagesStatus = kStandingsWritten;
  std::vector<std::unique_ptr<PartPage>> pages;
  *run.memory = {kPhaseResultScan, "the parts' tables and the standings"};
  for (const Part& part : parts) {
    if (options.pages) pages.push_back(std::make_unique<PartPage>(platform, part));
    Standings* adding = standingsStatus == kStandingsWritten ? &standings : nullptr;
    int status =
        scorePart(platform, run, part, options.pages ? pages.back().get() : nullptr, adding);
    if (status == kStandingsPartStops) standingsStatus = kStandingsPartStops;
    if (status == kStandingsNotWritten) pagesStatus = kStandingsNotWritten;
    if (status != kStandingsWritten && !options.pages) return status;
  }
  *run.memory = {kPhasePageWriting, "the standings"};
  rankStandings(standings);
  giveAwards(standings, options.awards);
  if (options.listing) {
    platform.writeConsole(listStandings(parts, standings, run.directory));
    return kStandingsWritten;
  }
  if (standingsStatus == kStandingsWritten) {
    bool withAwards = options.awards.kind != AwardRule::kNone;
    std::string_view page =
        formatStandings(parts, standings, run.directory, withAwards, run.pageText);
    std::string svg = options.chart ? formatChart(parts, standings) : std::string();
    standingsStatus = completeStandings(platform, run, table, withChart, page, svg);
  }
  bool standingsReady = standingsStatus == kStandingsWritten;
  int committed = commitEverything(platform, run, table, withChart, standingsReady, pages);
  if (options.pages && standingsStatus == kStandingsPartStops) sayStandingsKept(platform, options);
  return worse(worse(standingsStatus, pagesStatus), committed);
}

Ending standingsAsAsked(Platform& platform, int argc, const char* const* argv, MemoryUse& memory) {
  Run run{};
  run.memory = &memory;
  StandingsOptions options = readStandingsOptions(argc, argv);
  if (options.request != Request::kNone) {
    answer(platform, options.request, kProgram, kStandingsUsage);
    return {kStandingsWritten, {}};
  }
  if (options.usageError.length > 0) {
    sayWrongCommandLine(platform, kProgram, view(options.usageError));
    return {kStandingsBadContest, {}};
  }
  return {makeStandings(platform, options, run), {}};
}

}  // namespace

int runStandings(Platform& platform, int argc, const char* const* argv) {
  MemoryUse memory{kPhaseDirectoryLoad, "contest.tsv"};
  return runProgram(platform, kProgram, memory,
                    [&] { return standingsAsAsked(platform, argc, argv, memory); });
}
