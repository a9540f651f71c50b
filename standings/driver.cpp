#include "standings/driver.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/printable.h"
#include "directory/directory.h"
#include "platform/replacement.h"
#include "platform/system_error.h"
#include "program/fatal_stop.h"
#include "program/program.h"
#include "program/stop_words.h"
#include "program/whole_file.h"
#include "results/scan.h"
#include "standings/contest_file.h"
#include "standings/part_folder.h"
#include "standings/standings.h"
#include "standings/standings_page.h"

namespace {

constexpr std::string_view kProgram = "scoreboard-standings";
// A part's folder holds the contest's directory file one level up, as its ../db.dat.
constexpr char kContestDirectoryPath[] = "db.dat";

constexpr std::string_view kUsage =
    "Usage: scoreboard-standings [--awards=G,S,B | --awards=fractions] [--chart] [--list]\n"
    "Score every part of a contest as scoreboard in the part's folder would, and\n"
    "write the overall standings to standings.htm as one HTML table. Run it in the\n"
    "contest folder, which holds contest.tsv, db.dat and one folder per part.\n"
    "\n"
    "  --awards=G,S,B      gold to every place up to G, silver up to G+S, bronze\n"
    "                      up to G+S+B; a tie shares one place, so one award\n"
    "  --awards=fractions  at least a twelfth gold, at least a quarter gold or\n"
    "                      silver, at most a half any medal; a tie is never split\n"
    "  --chart             also write standings.svg, the participants at each total\n"
    "  --list              print the standings as tab-separated data and write nothing\n"
    "\n"
    "Reads   contest.tsv, one part a line: folder<TAB>title<TAB>arguments\n"
    "        FOLDER/NAME.TXT of every part, and db.dat\n"
    "Writes  standings.htm (and standings.svg), each replaced in one rename\n"
    "\n"
    "Exit status: 0 written, 1 a wrong command line or contest.tsv, 2 a part that\n"
    "would stop scoreboard, 3 the standings could not be written, 255 a keyboard\n"
    "break. Each is said in words on standard error.\n";

struct Options {
  Request request = Request::kNone;
  bool listing = false;
  bool chart = false;
  AwardRule awards;
  Message usageError{};  // empty when the command line is good
};

Options readOptions(int argc, const char* const* argv) {
  Options options;
  constexpr std::string_view kAwards = "--awards=";
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if ((options.request = requestOf(argument)) != Request::kNone) return options;
    if (argument == "--list") {
      options.listing = true;
    } else if (argument == "--chart") {
      options.chart = true;
    } else if (argument.starts_with(kAwards)) {
      if (!parseAwardRule(argument.substr(kAwards.size()), &options.awards)) {
        append(options.usageError,
               "--awards takes G,S,B (three counts from 0 to 32767) or "
               "fractions, not ");
        appendQuoted(options.usageError, argument.substr(kAwards.size()));
        return options;
      }
    } else {
      append(options.usageError,
             argument.starts_with('-') ? "unrecognized option " : "unexpected argument ");
      appendQuoted(options.usageError, argument);
      if (!argument.starts_with('-'))
        append(options.usageError, " (a part's arguments go into contest.tsv)");
      return options;
    }
  }
  if (options.listing && options.chart)
    append(options.usageError, "--list writes nothing, so it takes no --chart");
  return options;
}

// The tables a run fills; static, as a scoreboard run's are, for their size.
struct Run {
  Directory directory;
  ParticipantTable participants;
  ScanPlace scanPlace;
  StopWords words;
};

// "FILE:LINE: KIND: WHAT", or "scoreboard-standings: FILE: KIND: WHAT".
void sayAt(Platform& platform, std::string_view file, int line, std::string_view kind,
           std::string_view what) {
  sayAbout(platform, kProgram, file, line, kind, what);
}

void sayCause(Platform& platform, std::string_view file, int line, std::string_view what,
              const Error& error) {
  Message words{};
  append(words, what);
  appendCause(words, error);
  sayAt(platform, file, line, "error", view(words));
}

// A stop in words, as describeStop finds them for scoreboard.
void sayStop(Platform& platform, Run& run, Phase phase, const Error& error,
             const StopContext& context) {
  describeStop(run.words, phase, error, context);
  Message words{};
  appendStopWords(words, kProgram, run.words);
  sayLine(platform, words);
}

int readContest(Platform& platform, std::vector<Part>& parts) {
  std::string text;
  WholeFileStep step;
  if (Error error = readWholeFile(platform, kContestPath, kLargestContestFile, &text, &step);
      failed(error)) {
    if (step == WholeFileStep::kTooLarge) {
      sayAt(platform, kContestPath, 0, "error",
            "is larger than 1 MiB, far more than 50 parts need");
    } else {
      Message words{};
      append(words, step == WholeFileStep::kOpening ? "cannot open it: " : "cannot read it: ");
      appendCause(words, error);
      if (step == WholeFileStep::kOpening)
        append(words, " (run scoreboard-standings in the contest folder, which holds it)");
      sayAt(platform, kContestPath, 0, "error", view(words));
    }
    return kStandingsBadContest;
  }
  std::vector<ContestProblem> problems = parseContest(text, parts);
  for (const ContestProblem& problem : problems)
    sayAt(platform, kContestPath, problem.line, problem.warning ? "warning" : "error",
          problem.message);
  return anyError(problems) ? kStandingsBadContest : kStandingsWritten;
}

// A part's folder that cannot be listed, named at its line of contest.tsv.
void sayUnreadableFolder(Platform& platform, const Part& part, const Error& error) {
  Message what{};
  append(what, "the part's folder ");
  appendQuoted(what, part.folder);
  bool missing = error.number == kFileNotFound || error.number == kPathNotFound;
  append(what, missing ? " is not in the contest folder: " : " cannot be read: ");
  sayCause(platform, kContestPath, part.line, view(what), error);
}

// What a part's run of scoreboard would stop with, and where.
void sayRunStop(Platform& platform, const Part& part, const Error& error) {
  FatalStopLine line = formatFatalStopLine({error.number, kPhaseResultScan, error.position});
  Message what{};
  append(what, "a run of scoreboard in it stops: ");
  std::string stop(view(line));
  stop.resize(stop.size() - 2);  // without its CR LF
  append(what, stop);
  sayAt(platform, part.folder, 0, "note", view(what));
}

// Scores one part as a run of scoreboard in its folder would, and adds it.
int scorePart(Platform& platform, Run& run, const Part& part, Standings& standings) {
  PartFolder folder(platform, part.folder);
  Error scanned = scanResults(folder, part.settings, run.participants, &run.scanPlace);
  if (failed(scanned) && run.scanPlace.entry.length == 0 && run.participants.count == 0) {
    sayUnreadableFolder(platform, part, scanned);
    return kStandingsPartStops;
  }
  if (failed(scanned)) {
    sayStop(platform, run, kPhaseResultScan, scanned,
            {part.settings, run.scanPlace, Replacement::kFinding, &platform, kStandingsPath,
             kContestDirectoryPath, part.folder.c_str()});
    sayRunStop(platform, part, scanned);
    return kStandingsPartStops;
  }
  if (run.participants.count == 0)
    sayAt(platform, part.folder, 0, "warning",
          "no result file (NAME.TXT) in the part's folder, so nobody took part in it");
  PartAdded added = addPart(standings, run.participants, folder.wholeNames());
  if (added.kind == PartAdded::kAdded) return kStandingsWritten;
  auto path = [&](int position) {
    return part.folder + "/" + folder.wholeNames()[static_cast<std::size_t>(position)];
  };
  Message what{};
  if (added.kind == PartAdded::kSameParticipant) {
    append(what, "is the same participant as ");
    appendPrintable(what, path(added.earlierPosition));
    append(what, ", names being matched without letter case; a part holds one file a participant");
  } else {
    append(what, "a participant beyond the standings' limit of 32767 across the parts");
  }
  sayAt(platform, path(added.position), 0, "error", view(what));
  return kStandingsPartStops;
}

// The page phases' words for one of the two files.
void sayReplaceStop(Platform& platform, Run& run, Phase phase, const Error& error,
                    const Replacement& replacement, const char* path) {
  ScanPlace none{};
  sayStop(platform, run, phase, error,
          {kDefaultSettings, none, replacement.step, &platform, path, kContestDirectoryPath});
}

// Makes both files ready before either is put in place, and the chart goes
// first: a stop before the table's rename leaves the old table.
int writeStandings(Platform& platform, Run& run, Replacement& table, Replacement* chart,
                   const std::string& page, const std::string& svg) {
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
  // From the first rename on, a break changes nothing: both files go in
  // place, so that a break's status always means the old ones.
  HeldBreaks held(platform);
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

int makeStandings(Platform& platform, const Options& options, Run& run) {
  std::vector<Part> parts;
  if (int status = readContest(platform, parts); status != kStandingsWritten) return status;
  if (Error error = loadDirectory(platform, run.directory, nullptr, kContestDirectoryPath);
      failed(error)) {
    ScanPlace none{};
    sayStop(platform, run, kPhaseDirectoryLoad, error,
            {kDefaultSettings, none, Replacement::kFinding, &platform, kStandingsPath,
             kContestDirectoryPath});
    return kStandingsPartStops;
  }
  // The owners of the files being replaced: each temporary file goes on
  // every way out but its rename.
  Replacement table(platform);
  Replacement chart(platform);
  if (!options.listing) {
    if (Error error = beginReplacement(table, kStandingsPath, MissingTarget::kLeaveMissing);
        failed(error)) {
      sayReplaceStop(platform, run, kPhasePageCreation, error, table, kStandingsPath);
      return kStandingsNotWritten;
    }
    if (options.chart) {
      if (Error error = beginReplacement(chart, kChartPath, MissingTarget::kLeaveMissing);
          failed(error)) {
        sayReplaceStop(platform, run, kPhasePageCreation, error, chart, kChartPath);
        return kStandingsNotWritten;
      }
    }
  }
  Standings standings;
  for (const Part& part : parts) {
    if (int status = scorePart(platform, run, part, standings); status != kStandingsWritten)
      return status;
  }
  rankStandings(standings);
  giveAwards(standings, options.awards);
  if (options.listing) {
    platform.writeConsole(listStandings(parts, standings, run.directory));
    return kStandingsWritten;
  }
  bool withAwards = options.awards.kind != AwardRule::kNone;
  std::string page = formatStandings(parts, standings, run.directory, withAwards);
  std::string svg = options.chart ? formatChart(parts, standings) : std::string();
  return writeStandings(platform, run, table, options.chart ? &chart : nullptr, page, svg);
}

Ending standingsAsAsked(Platform& platform, int argc, const char* const* argv) {
  static Run run;
  Options options = readOptions(argc, argv);
  if (options.request != Request::kNone) {
    answer(platform, options.request, kProgram, kUsage);
    return {kStandingsWritten, {}};
  }
  if (options.usageError.length > 0) {
    Message words{};
    append(words, kProgram);
    append(words, ": ");
    append(words, view(options.usageError));
    append(words, "\nTry 'scoreboard-standings --help' for more information.");
    sayLine(platform, words);
    return {kStandingsBadContest, {}};
  }
  return {makeStandings(platform, options, run), {}};
}

}  // namespace

int runStandings(Platform& platform, int argc, const char* const* argv) {
  return runProgram(platform, [&] { return standingsAsAsked(platform, argc, argv); });
}
