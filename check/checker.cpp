#include "check/checker.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/printable.h"
#include "base/tsv.h"
#include "directory/directory.h"
#include "platform/file_reader.h"
#include "platform/owners.h"
#include "platform/replacement.h"
#include "platform/system_error.h"
#include "program/command_line.h"
#include "program/program.h"
#include "program/stop_words.h"
#include "report/page.h"
#include "report/ranking.h"
#include "results/scan.h"

namespace {

constexpr std::string_view kProgram = "scoreboard-check";
constexpr std::string_view kUsage =
    "Usage: scoreboard-check [--list] [--fail-on=LEVEL] [TESTS FIRST-TIER-LAST "
    "FIRST-TIER-POINTS SECOND-TIER-POINTS]\n"
    "Check what scoreboard would read in the working directory, with the same\n"
    "arguments, and write nothing at all: the result files, ../db.dat and index.htm.\n"
    "\n"
    "Each finding is one line, FILE:LINE: error|warning|note: what, as editors\n"
    "read them. An error is what would stop a run, and names the error number the\n"
    "run would stop with; a warning is what a run takes in its stride but is\n"
    "seldom meant; a note is worth knowing.\n"
    "\n"
    "  --list           print the table a run would publish, tab-separated, in page\n"
    "                   order: place, position in the scan (decimal and hexadecimal,\n"
    "                   as in \"Runtime error NNN at 0005:QQQQ.\"), file, display\n"
    "                   name, e-mail, total and marks\n"
    "  --fail-on=LEVEL  also fail (status 1) on a finding of LEVEL: warning, or\n"
    "                   note (warnings too); error, the default, fails on errors only\n"
    "\n"
    "Exit status: 0 a run would publish the page, 1 it would, but --fail-on found\n"
    "what it names, 2 a run would stop or the command line is wrong, 255 a\n"
    "keyboard break. So 'scoreboard-check ARGS && scoreboard ARGS' publishes only\n"
    "what a run can.\n"
    "Full documentation: man scoreboard-check.\n";

// In falling gravity, so that a level fails on itself and everything graver.
enum Kind { kErrorFinding, kWarningFinding, kNoteFinding };
constexpr std::string_view kKindNames[] = {"error", "warning", "note"};

// What the command line asks of the check; the options may stand anywhere.
struct Options {
  Request request = Request::kNone;
  bool listing = false;
  Kind failOn = kErrorFinding;
  std::vector<const char*> runArguments;  // the program's name, then what a run would take
  Message usageError{};                   // empty when the command line is good
};

// "-3" and "-$1" are numbers a run takes, and "-" alone a bad one.
bool isOption(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  char next = argument[1];
  return !(next >= '0' && next <= '9') && next != '$';
}

bool readLevel(std::string_view text, Kind* level) {
  for (int kind = kErrorFinding; kind <= kNoteFinding; ++kind) {
    if (text == kKindNames[kind]) {
      *level = static_cast<Kind>(kind);
      return true;
    }
  }
  return false;
}

Options readOptions(int argc, const char* const* argv) {
  Options options;
  options.runArguments.push_back(argv[0]);
  constexpr std::string_view kFailOn = "--fail-on";
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!isOption(argument)) {
      options.runArguments.push_back(argv[i]);
    } else if ((options.request = requestOf(argument)) != Request::kNone) {
      return options;
    } else if (argument == "--list") {
      options.listing = true;
    } else if (argument == kFailOn || argument.starts_with("--fail-on=")) {
      std::string_view level = argument.size() > kFailOn.size()
                                   ? argument.substr(kFailOn.size() + 1)
                                   : (i + 1 < argc ? std::string_view(argv[++i]) : "");
      if (!readLevel(level, &options.failOn)) {
        append(options.usageError, "--fail-on takes error, warning or note, not ");
        appendQuoted(options.usageError, level);
        return options;
      }
    } else {
      append(options.usageError, "unrecognized option ");
      appendQuoted(options.usageError, argument);
      return options;
    }
  }
  return options;
}

// The findings of one check, each said as it is found: on standard output,
// or, while the table is listed there, the errors alone on standard error.
class Findings {
 public:
  Findings(Platform& platform, const Options& options)
      : platform_(platform), listing_(options.listing), failOn_(options.failOn) {}

  // file as it is, made printable here; an empty one stands for the check as a whole.
  void say(Kind kind, std::string_view file, int line, const Message& text) {
    ++counts_[kind];
    if (listing_ && kind != kErrorFinding) return;
    Message out{};
    if (line > 0) {
      appendPlace(out, kProgram, file, line, kKindNames[kind]);
    } else {
      if (file.empty()) {
        append(out, kProgram);
      } else {
        appendPrintable(out, file);
      }
      append(out, ": ");
      append(out, kKindNames[kind]);
      append(out, ": ");
    }
    append(out, view(text));
    append(out, "\n");
    if (listing_) {
      platform_.writeDiagnostic(view(out));
    } else {
      platform_.writeConsole(view(out));
    }
  }

  void sayStop(const StopWords& words, int errorNumber) {
    Message text{};
    append(text, view(words.why));
    append(text, " (a run stops with ");
    appendDigits(text, static_cast<unsigned>(errorNumber), 3, 10);
    append(text, ")");
    say(kErrorFinding, view(words.file), words.line, text);
  }

  int errors() const { return counts_[kErrorFinding]; }
  int status() const {
    if (counts_[kErrorFinding] > 0) return kCheckWouldStop;
    for (int kind = kWarningFinding; kind <= failOn_; ++kind) {
      if (counts_[kind] > 0) return kCheckFailsOn;
    }
    return kCheckPublishes;
  }

 private:
  Platform& platform_;
  bool listing_;
  Kind failOn_;
  int counts_[kNoteFinding + 1] = {};
};

// Listens to the scan, and says what it meets in the file being read.
class Listener : public ScanObserver {
 public:
  Listener(Findings& findings, const Settings& settings)
      : findings_(findings), settings_(settings), names_(1) {}

  void fileStarted(int position, const EntryName& name) override {
    names_.emplace_back(name.bytes, name.length);
    place_.entry = name;
    position_ = position;
    dataEndSaid_ = false;
  }

  void fileFailed(int, const Error& error, const ScanPlace& place) override {
    sayStop(error, place);
  }

  void badNumber(const Error& error, const ResultPlace& place) override {
    place_.inFile = place;
    sayStop(atPosition(error, position_), place_);
  }

  void firstBytes(std::string_view bytes) override { checkEncoding(bytes); }

  void blankLines(int test, int firstLine, int count) override {
    Message text{};
    appendNumber(text, count);
    append(text, count == 1 ? " blank line" : " blank lines");
    append(text, " among the tests, before test ");
    appendNumber(text, test);
    append(text, "; a run passes over them");
    findings_.say(kWarningFinding, file(), firstLine, text);
  }

  void shortLine(int test, int line, int numbers, TestNumber taken, int nextLine) override {
    Message text{};
    appendNumber(text, numbers);
    append(text, numbers == 1 ? " number on the line; test " : " numbers on the line; test ");
    appendNumber(text, test);
    if (nextLine == 0) {
      append(text, "'s ");
      append(text, kTestNumberNames[taken]);
      append(text, " reads as 0, as the data ends");
    } else {
      append(text, " takes its ");
      append(text, kTestNumberNames[taken]);
      append(text, " from line ");
      appendNumber(text, nextLine);
    }
    findings_.say(kWarningFinding, file(), line, text);
  }

  void dataEnded(int test, int line) override {
    if (dataEndSaid_) return;
    dataEndSaid_ = true;
    Message text{};
    append(text, "the data ends before test ");
    appendNumber(text, test);
    append(text, " of ");
    appendNumber(text, settings_.testCount);
    append(text, "; the tests after it count as not passed (are the arguments right?)");
    findings_.say(kWarningFinding, file(), line, text);
  }

  void testRead(int test, int codeLine, const TestResult& result) override {
    if (result.status == 1 || markLetter(result) != '?') return;
    Message text{};
    append(text, "test ");
    appendNumber(text, test);
    append(text, ": the reason code ");
    appendNumber(text, result.code);
    append(text, " has no letter in the legend (-1 T, 0 F, 1 O), so the page shows '?'");
    findings_.say(kWarningFinding, file(), codeLine, text);
  }

  void moreTests(int line) override {
    Message text{};
    append(text, "more tests than the ");
    appendNumber(text, settings_.testCount);
    append(text,
           " a run reads; from this line on they count for nothing (are the arguments "
           "right?)");
    findings_.say(kWarningFinding, file(), line, text);
  }

  // Whole names, by position in the scan; [0] is unused.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::string_view file() const { return names_.back(); }

  void sayStop(const Error& error, const ScanPlace& place) {
    StopWords words;
    describeStop(words, kPhaseResultScan, error, {settings_, place, Replacement::kFinding});
    findings_.sayStop(words, error.number);
  }

  // A byte-order mark or UTF-16 makes the first number unreadable, and NUL
  // bytes split numbers, though a run reads on.
  void checkEncoding(std::string_view bytes) {
    Message text{};
    if (bytes.starts_with(kByteOrderMark)) {
      append(text, "starts with a UTF-8 byte-order mark, which a run reads as part of a number");
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
      append(text, "is UTF-16, which a run cannot read; save it as ASCII or UTF-8");
    } else if (bytes.find('\0') != std::string_view::npos) {
      append(text, "holds NUL bytes, which a run takes for spaces (UTF-16 without a mark?)");
    } else {
      return;
    }
    findings_.say(kWarningFinding, file(), 0, text);
  }

  Findings& findings_;
  const Settings& settings_;
  std::vector<std::string> names_;
  ScanPlace place_{};
  int position_ = 0;
  bool dataEndSaid_ = false;
};

// Why there is no directory to load, when a run would go on without one.
void sayWhyNoDirectory(Platform& platform, Findings& findings, const Error& notThere) {
  Message text{};
  if (notThere.number == kAccessDenied) {
    append(text, "a run cannot read it (");
    appendCause(text, notThere);
    append(text, "), so every participant is shown by file name");
    findings.say(kWarningFinding, kDirectoryPath, 0, text);
    return;
  }
  append(text, "no ../db.dat: every participant is shown by the name of their result file");
  findings.say(kNoteFinding, {}, 0, text);
  OwnedHandle here(platform);
  if (failed(here.openForReading("db.dat"))) return;
  Message misplaced{};
  append(misplaced, "is in the working directory, but a run reads ../db.dat, one folder up");
  findings.say(kWarningFinding, "db.dat", 0, misplaced);
}

// Loads the directory as a run does; false when a run would stop there.
bool checkDirectory(Platform& platform, Findings& findings, const Settings& settings,
                    Directory& directory) {
  Error notThere;
  Error loaded = loadDirectory(platform, directory, &notThere);
  if (failed(notThere)) sayWhyNoDirectory(platform, findings, notThere);
  if (!failed(loaded)) return true;
  ScanPlace none{};
  StopWords words;
  describeStop(words, kPhaseDirectoryLoad, loaded, {settings, none, Replacement::kFinding});
  findings.sayStop(words, loaded.number);
  return false;
}

void checkTwins(const Directory& directory, Findings& findings) {
  for (int record = 1; record <= directory.count; ++record) {
    int twin = directory.laterTwin[static_cast<std::size_t>(record)];
    if (twin == 0) continue;
    Message text{};
    append(text, "records ");
    appendNumber(text, record);
    append(text, " and ");
    appendNumber(text, twin);
    append(text, " have the key ");
    appendQuoted(text, view(directory.entries[record].key));
    append(text, " apart from letter case; a run uses record ");
    appendNumber(text, twin);
    findings.say(kWarningFinding, kDirectoryPath, 0, text);
  }
}

// Whether the page is one a run wrote, judged by its first line; an empty
// one, as a run that stopped before its first page leaves, is one too.
bool isResultsPage(Platform& platform) {
  OwnedHandle page(platform);
  if (failed(page.openForReading(kPagePath))) return true;  // the replacement would say why
  static FileReader reader;
  startReading(reader, platform, page.handle(), 0, Zeros::kData);
  unsigned char start[kPageFirstLine.size()];
  std::size_t got = 0;
  if (failed(readBytes(reader, start, sizeof start, &got)) || got == 0) return true;
  return std::string_view(reinterpret_cast<const char*>(start), got) == kPageFirstLine;
}

// Whether the page could be replaced, as a run begins to, creating nothing.
void checkPage(Platform& platform, Findings& findings, const Settings& settings) {
  Replacement page(platform);
  if (Error found = findReplacement(page, kPagePath); failed(found)) {
    ScanPlace none{};
    StopWords words;
    describeStop(words, kPhasePageCreation, found, {settings, none, page.step});
    findings.sayStop(words, found.number);
    return;
  }
  bool exists = page.target.exists;
  abandonReplacement(page);
  if (!exists || isResultsPage(platform)) return;
  Message text{};
  append(text, "is not a results page, and a run replaces it with one");
  findings.say(kWarningFinding, kPagePath, 0, text);
}

// How the names reach the page: cut to 12 bytes, or without a record.
void checkNames(const ParticipantTable& table, const Directory& directory,
                const std::vector<std::string>& names, bool directoryHasRecords,
                Findings& findings) {
  for (int p = 1; p <= table.count; ++p) {
    const Participant& participant = table.entries[p];
    const std::string& whole = names[static_cast<std::size_t>(participant.position)];
    if (findEntry(directory, view(participant.fileName)) != 0) continue;
    std::string_view stored = view(participant.fileName);
    if (whole.size() > stored.size()) {
      Message text{};
      append(text, "the page shows only the first ");
      appendNumber(text, kShownNameBytes);
      append(text, " bytes of its name, ");
      appendQuoted(text, stored);
      if (isContinuation(static_cast<unsigned char>(whole[stored.size()])))
        append(text, ", which cuts a character in two");
      findings.say(kWarningFinding, whole, 0, text);
    }
    if (!directoryHasRecords) continue;
    Message text{};
    append(text, "no record of ../db.dat has the key ");
    appendQuoted(text, keyOf(stored));
    append(text, " (letter case aside), so the page shows the file name");
    findings.say(kWarningFinding, whole, 0, text);
  }
}

void checkUnmatchedRecords(const ParticipantTable& table, const Directory& directory,
                           Findings& findings) {
  std::vector<bool> matched(static_cast<std::size_t>(directory.count) + 1, false);
  for (int p = 1; p <= table.count; ++p) {
    matched[static_cast<std::size_t>(findEntry(directory, view(table.entries[p].fileName)))] = true;
  }
  for (int record = 1; record <= directory.count; ++record) {
    std::size_t at = static_cast<std::size_t>(record);
    if (matched[at] || directory.laterTwin[at] != 0) continue;
    Message text{};
    append(text, "record ");
    appendNumber(text, record);
    append(text, ", key ");
    appendQuoted(text, view(directory.entries[record].key));
    append(text, ", matches no result file");
    findings.say(kWarningFinding, kDirectoryPath, 0, text);
  }
}

// A run in the wrong folder publishes an empty table; say where it looks.
void checkSomeoneTakesPart(const ParticipantTable& table, Findings& findings) {
  if (table.count > 0) return;
  Message text{};
  append(text, kNoResultFileWords);
  findings.say(kWarningFinding, {}, 0, text);
}

// The place each ranked entry shares with those of equal total: 1, 2, 2, 4.
std::vector<int> placesOf(const ParticipantTable& ranked) {
  std::vector<int> places(static_cast<std::size_t>(ranked.count) + 1, 0);
  for (int p = 1; p <= ranked.count; ++p) {
    bool tied = p > 1 && ranked.entries[p].total == ranked.entries[p - 1].total;
    places[static_cast<std::size_t>(p)] = tied ? places[static_cast<std::size_t>(p - 1)] : p;
  }
  return places;
}

void noteTies(const ParticipantTable& ranked, const std::vector<std::string>& names,
              Findings& findings) {
  for (int first = 1; first <= ranked.count;) {
    int last = first;
    while (last < ranked.count && ranked.entries[last + 1].total == ranked.entries[first].total)
      ++last;
    if (last > first) {
      Message text{};
      appendNumber(text, last - first + 1);
      append(text, " participants tied on ");
      appendNumber(text, ranked.entries[first].total);
      append(text, " points:");
      for (int p = first; p <= last; ++p) {
        append(text, p == first ? " " : ", ");
        appendPrintable(text, names[static_cast<std::size_t>(ranked.entries[p].position)]);
      }
      append(text, "; their order on the page comes from the directory's order, not their names");
      findings.say(kNoteFinding, {}, 0, text);
    }
    first = last + 1;
  }
}

std::string listLine(int place, const Participant& participant, const Directory& directory,
                     const std::vector<std::string>& names, const Settings& settings) {
  unsigned position = static_cast<unsigned>(participant.position);
  Message numbers{};
  appendNumber(numbers, place);
  append(numbers, "\t");
  appendNumber(numbers, position);
  append(numbers, "\t");
  appendDigits(numbers, position, 4, 16);
  append(numbers, "\t");
  std::string line(view(numbers));
  appendTsvField(line, names[position]);
  int record = findEntry(directory, view(participant.fileName));
  line += "\t";
  if (record != 0) appendTsvField(line, view(directory.entries[record].displayName));
  line += "\t";
  if (record != 0) appendTsvField(line, view(directory.entries[record].email));
  Message rest{};
  append(rest, "\t");
  appendNumber(rest, participant.total);
  append(rest, "\t");
  for (int test = 1; test <= settings.testCount && test <= kMaxTests; ++test) {
    const char letter = markLetter(participant.results[test]);
    append(rest, std::string_view(&letter, 1));
  }
  append(rest, "\n");
  return line.append(view(rest));
}

void listTable(Platform& platform, const ParticipantTable& ranked, const Directory& directory,
               const std::vector<std::string>& names, const Settings& settings) {
  platform.writeConsole("place\tposition\thex\tfile\tname\te-mail\ttotal\tmarks\n");
  std::vector<int> places = placesOf(ranked);
  for (int p = 1; p <= ranked.count; ++p) {
    platform.writeConsole(listLine(places[static_cast<std::size_t>(p)], ranked.entries[p],
                                   directory, names, settings));
  }
}

// The tables a check fills; static, as a run's are, for their size.
struct Check {
  Settings settings;
  Directory directory;
  ParticipantTable table;
  ScanPlace place;
};

int check(Platform& platform, const Options& options) {
  static Check run;
  CommandLine line = readCommandLine(static_cast<int>(options.runArguments.size()),
                                     options.runArguments.data(), &run.settings);
  Findings findings(platform, options);
  Message text{};
  if (line.badArgument != 0) {
    describeBadArgument(text, line);
    append(text, " (a run stops with status 1)");
    findings.say(kErrorFinding, {}, 0, text);
    return findings.status();
  }
  if (describeArgumentCount(text, line)) findings.say(kWarningFinding, {}, 0, text);
  bool directoryLoaded = checkDirectory(platform, findings, run.settings, run.directory);
  if (directoryLoaded) checkTwins(run.directory, findings);
  checkPage(platform, findings, run.settings);
  Listener listener(findings, run.settings);
  Error scanned = scanResults(platform, run.settings, run.table, &run.place, &listener);
  if (failed(scanned)) {
    StopWords words;
    describeStop(words, kPhaseResultScan, scanned,
                 {run.settings, run.place, Replacement::kFinding});
    findings.sayStop(words, scanned.number);
  } else {
    checkSomeoneTakesPart(run.table, findings);
  }
  if (directoryLoaded) {
    checkNames(run.table, run.directory, listener.names(), run.directory.count > 0, findings);
    if (!failed(scanned)) checkUnmatchedRecords(run.table, run.directory, findings);
  }
  if (findings.errors() > 0) return findings.status();
  rankParticipants(run.table);
  if (options.listing) {
    listTable(platform, run.table, run.directory, listener.names(), run.settings);
    return findings.status();
  }
  noteTies(run.table, listener.names(), findings);
  return findings.status();
}

Ending checkAsAsked(Platform& platform, int argc, const char* const* argv) {
  Options options = readOptions(argc, argv);
  if (options.request != Request::kNone) {
    answer(platform, options.request, kProgram, kUsage);
    return {kCheckPublishes, {}};
  }
  if (options.usageError.length > 0) {
    Message text{};
    append(text, kProgram);
    append(text, ": ");
    append(text, view(options.usageError));
    append(text, "\nTry 'scoreboard-check --help' for more information.\n");
    platform.writeDiagnostic(view(text));
    return {kCheckWouldStop, {}};
  }
  return {check(platform, options), {}};
}

}  // namespace

int runChecker(Platform& platform, int argc, const char* const* argv) {
  return runProgram(platform, [&] { return checkAsAsked(platform, argc, argv); });
}
