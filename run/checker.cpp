#include "run/checker.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/printable.h"
#include "directory/directory.h"
#include "platform/file_reader.h"
#include "platform/owners.h"
#include "platform/system_error.h"
#include "report/page.h"
#include "report/ranking.h"
#include "results/scan.h"
#include "run/command_line.h"
#include "run/stop_words.h"

namespace {

constexpr std::string_view kProgram = "scoreboard-check";
constexpr std::string_view kUsage =
    "Usage: scoreboard-check [--list] [TESTS FIRST-TIER-LAST FIRST-TIER-POINTS "
    "SECOND-TIER-POINTS]\n"
    "Check what scoreboard would read in the working directory, with the same\n"
    "arguments, and write nothing at all: the result files, ../db.dat and index.htm.\n"
    "\n"
    "Each finding is one line, FILE:LINE: error|warning|note: what, as editors\n"
    "read them. An error is what would stop a run, and names the error number the\n"
    "run would stop with.\n"
    "\n"
    "  --list  print the table a run would publish, tab-separated, in page order:\n"
    "          place, position in the scan (decimal and hexadecimal, as in\n"
    "          \"Runtime error NNN at 0005:QQQQ.\"), file, display name, e-mail,\n"
    "          total and marks\n"
    "\n"
    "Exit status: 0 nothing to say, 1 warnings only, 2 a run would stop.\n"
    "Full documentation: man scoreboard-check.\n";
constexpr std::string_view kVersion = "scoreboard-check " SCOREBOARD_VERSION "\n";

// The first line of every page a run writes.
constexpr std::string_view kPageStart = "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\"";
// Enough of a file to tell its encoding by.
constexpr std::size_t kEncodingSample = 64 * 1024;

enum Kind { kErrorFinding, kWarningFinding, kNoteFinding };

Message printable(std::string_view raw) {
  Message out{};
  appendPrintable(out, raw);
  return out;
}

// The findings of one check, each said as it is found: on standard output,
// or, while the table is listed there, the errors alone on standard error.
class Findings {
 public:
  Findings(Platform& platform, bool listing) : platform_(platform), listing_(listing) {}

  // file is printable already; an empty one stands for the check as a whole.
  void say(Kind kind, const Message& file, int line, const Message& text) {
    static constexpr std::string_view kKinds[] = {"error", "warning", "note"};
    if (kind == kErrorFinding) ++errors_;
    if (kind == kWarningFinding) ++warnings_;
    if (listing_ && kind != kErrorFinding) return;
    Message out{};
    append(out, file.length > 0 ? view(file) : kProgram);
    if (line > 0) {
      append(out, ":");
      appendNumber(out, line);
    }
    append(out, ": ");
    append(out, kKinds[kind]);
    append(out, ": ");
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
    Message number{};
    appendNumber(number, errorNumber);
    for (std::size_t digits = number.length; digits < 3; ++digits) append(text, "0");
    append(text, view(number));
    append(text, ")");
    say(kErrorFinding, words.file, words.line, text);
  }

  int errors() const { return errors_; }
  int status() const {
    return errors_ > 0 ? kCheckWouldStop : warnings_ > 0 ? kCheckWarnings : kCheckClean;
  }

 private:
  Platform& platform_;
  bool listing_;
  int errors_ = 0;
  int warnings_ = 0;
};

// Listens to the scan, and says what it meets in the file being read.
class Listener : public ScanObserver {
 public:
  Listener(Platform& platform, Findings& findings, const Settings& settings)
      : platform_(platform), findings_(findings), settings_(settings), names_(1) {}

  void fileStarted(int, const EntryName& name) override {
    names_.emplace_back(name.bytes, name.length);
    file_ = printable(names_.back());
    dataEndSaid_ = false;
    checkEncoding(name);
  }

  void fileFailed(int, const Error& error, const ScanPlace& place) override {
    StopWords words;
    describeStop(words, kPhaseResultScan, error, {settings_, place, Replacement::kFinding});
    findings_.sayStop(words, error.number);
  }

  void blankLines(int test, int firstLine, int count) override {
    Message text{};
    appendNumber(text, count);
    append(text, count == 1 ? " blank line" : " blank lines");
    append(text, " among the tests, before test ");
    appendNumber(text, test);
    append(text, "; a run passes over them");
    findings_.say(kWarningFinding, file_, firstLine, text);
  }

  void shortLine(int test, int line, int numbers, TestNumber taken, int nextLine) override {
    static constexpr std::string_view kNames[] = {"status", "value", "code"};
    Message text{};
    appendNumber(text, numbers);
    append(text, numbers == 1 ? " number on the line; test " : " numbers on the line; test ");
    appendNumber(text, test);
    if (nextLine == 0) {
      append(text, "'s ");
      append(text, kNames[taken]);
      append(text, " reads as 0, as the data ends");
    } else {
      append(text, " takes its ");
      append(text, kNames[taken]);
      append(text, " from line ");
      appendNumber(text, nextLine);
    }
    findings_.say(kWarningFinding, file_, line, text);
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
    findings_.say(kWarningFinding, file_, line, text);
  }

  // Whole names, by position in the scan; [0] is unused.
  const std::vector<std::string>& names() const { return names_; }

 private:
  // A byte-order mark or UTF-16 makes the first number unreadable, and NUL
  // bytes split numbers, though a run reads on.
  void checkEncoding(const EntryName& name) {
    OwnedHandle file(platform_);
    if (failed(file.openForReading(name.bytes))) return;  // the scan says why
    static FileReader reader;
    startReading(reader, platform_, file.handle(), 0, Zeros::kData);
    static unsigned char sample[kEncodingSample];
    std::size_t got = 0;
    if (failed(readBytes(reader, sample, sizeof sample, &got))) return;
    std::string_view bytes(reinterpret_cast<const char*>(sample), got);
    Message text{};
    if (bytes.starts_with("\xEF\xBB\xBF")) {
      append(text, "starts with a UTF-8 byte-order mark, which a run reads as part of a number");
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
      append(text, "is UTF-16, which a run cannot read; save it as ASCII or UTF-8");
    } else if (bytes.find('\0') != std::string_view::npos) {
      append(text, "holds NUL bytes, which a run takes for spaces (UTF-16 without a mark?)");
    } else {
      return;
    }
    findings_.say(kWarningFinding, file_, 0, text);
  }

  Platform& platform_;
  Findings& findings_;
  const Settings& settings_;
  std::vector<std::string> names_;
  Message file_{};
  bool dataEndSaid_ = false;
};

Message directoryFile() { return printable(kDirectoryPath); }

// Loads the directory as a run does; false when a run would stop there.
bool checkDirectory(Platform& platform, Findings& findings, const Settings& settings,
                    Directory& directory) {
  {
    OwnedHandle probe(platform);
    Error opening = probe.openForReading(kDirectoryPath);
    Message text{};
    if (opening.number == kFileNotFound || opening.number == kPathNotFound) {
      append(text, "no ../db.dat: every participant is shown by the name of their result file");
      findings.say(kNoteFinding, {}, 0, text);
    } else if (opening.number == kAccessDenied) {
      append(text, "a run cannot read it (");
      appendCause(text, opening);
      append(text, "), so every participant is shown by file name");
      findings.say(kWarningFinding, directoryFile(), 0, text);
    }
  }
  ScanPlace none{};
  Error loaded = loadDirectory(platform, directory);
  if (!failed(loaded)) return true;
  StopWords words;
  describeStop(words, kPhaseDirectoryLoad, loaded, {settings, none, Replacement::kFinding});
  findings.sayStop(words, loaded.number);
  return false;
}

// The later of two records whose keys differ only in letter case, or 0.
int laterTwin(const Directory& directory, int record) {
  for (int later = record + 1; later <= directory.count; ++later) {
    if (sameKey(directory.foldedKeys[record], directory.foldedKeys[later])) return later;
  }
  return 0;
}

void checkTwins(const Directory& directory, Findings& findings) {
  for (int record = 1; record <= directory.count; ++record) {
    int twin = laterTwin(directory, record);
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
    findings.say(kWarningFinding, directoryFile(), 0, text);
  }
}

// Whether the page could be replaced, as a run checks it, creating nothing.
void checkPage(Platform& platform, Findings& findings, const Settings& settings) {
  ScanPlace none{};
  ReplaceTarget target;
  Error found = platform.findReplaceTarget(kPagePath, &target);
  Replacement::Step step = Replacement::kFinding;
  if (!failed(found)) {
    Error creatable = platform.checkCanCreate(target);
    platform.release(target.folder);
    if (failed(creatable)) {
      found = creatable;
      step = Replacement::kCreatingTemporary;
    }
  }
  if (failed(found)) {
    StopWords words;
    describeStop(words, kPhasePageCreation, found, {settings, none, step});
    findings.sayStop(words, found.number);
    return;
  }
  if (!target.exists) return;
  OwnedHandle page(platform);
  if (failed(page.openForReading(kPagePath))) return;
  static FileReader reader;
  startReading(reader, platform, page.handle(), 0, Zeros::kData);
  unsigned char start[kPageStart.size()];
  std::size_t got = 0;
  if (failed(readBytes(reader, start, sizeof start, &got)) || got == 0) return;
  if (std::string_view(reinterpret_cast<const char*>(start), got) == kPageStart) return;
  Message text{};
  append(text, "is not a results page, and a run replaces it with one");
  findings.say(kWarningFinding, printable(kPagePath), 0, text);
}

// How the names reach the page: cut to 12 bytes, or without a record.
void checkNames(const ParticipantTable& table, const Directory& directory,
                const std::vector<std::string>& names, bool directoryHasRecords,
                Findings& findings) {
  for (int p = 1; p <= table.count; ++p) {
    const Participant& participant = table.entries[p];
    const std::string& whole = names[static_cast<std::size_t>(participant.position)];
    if (findEntry(directory, view(participant.fileName)) != 0) continue;
    Message file = printable(whole);
    std::string_view stored = view(participant.fileName);
    if (whole.size() > stored.size()) {
      Message text{};
      append(text, "the page shows only the first 12 bytes of its name, ");
      appendQuoted(text, stored);
      if ((static_cast<unsigned char>(whole[stored.size()]) & 0xC0) == 0x80)
        append(text, ", which cuts a character in two");
      findings.say(kWarningFinding, file, 0, text);
    }
    if (!directoryHasRecords) continue;
    // The key a run looks for: the page's 12 bytes of the name, less their last four.
    Message text{};
    append(text, "no record of ../db.dat has the key ");
    appendQuoted(text, stored.substr(0, stored.size() < 4 ? 0 : stored.size() - 4));
    append(text, " (letter case aside), so the page shows the file name");
    findings.say(kWarningFinding, file, 0, text);
  }
}

void checkUnmatchedRecords(const ParticipantTable& table, const Directory& directory,
                           Findings& findings) {
  std::vector<bool> matched(static_cast<std::size_t>(directory.count) + 1, false);
  for (int p = 1; p <= table.count; ++p) {
    matched[static_cast<std::size_t>(findEntry(directory, view(table.entries[p].fileName)))] = true;
  }
  for (int record = 1; record <= directory.count; ++record) {
    if (matched[static_cast<std::size_t>(record)] || laterTwin(directory, record) != 0) continue;
    Message text{};
    append(text, "record ");
    appendNumber(text, record);
    append(text, ", key ");
    appendQuoted(text, view(directory.entries[record].key));
    append(text, ", matches no result file");
    findings.say(kWarningFinding, directoryFile(), 0, text);
  }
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

// A field of the list: a tab, CR or LF inside would split its line.
void appendField(std::string& line, std::string_view field) {
  for (char c : field) {
    switch (c) {
      case '\t':
        line += "\\t";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\\':
        line += "\\\\";
        break;
      default:
        line += c;
    }
  }
}

void listTable(Platform& platform, const ParticipantTable& ranked, const Directory& directory,
               const std::vector<std::string>& names, const Settings& settings) {
  platform.writeConsole("place\tposition\thex\tfile\tname\te-mail\ttotal\tmarks\n");
  std::vector<int> places = placesOf(ranked);
  int tests = settings.testCount < 0 ? 0 : settings.testCount;
  for (int p = 1; p <= ranked.count; ++p) {
    const Participant& participant = ranked.entries[p];
    static constexpr char kHex[] = "0123456789ABCDEF";
    unsigned position = static_cast<unsigned>(participant.position);
    const char hex[] = {kHex[position >> 12 & 15], kHex[position >> 8 & 15],
                        kHex[position >> 4 & 15], kHex[position & 15]};
    std::string line = std::to_string(places[static_cast<std::size_t>(p)]);
    line.append("\t").append(std::to_string(position)).append("\t");
    line.append(hex, sizeof hex).append("\t");
    appendField(line, names[position]);
    line += "\t";
    if (int record = findEntry(directory, view(participant.fileName)); record != 0) {
      appendField(line, view(directory.entries[record].displayName));
      line += "\t";
      appendField(line, view(directory.entries[record].email));
    } else {
      line += "\t";
    }
    line.append("\t").append(std::to_string(participant.total)).append("\t");
    for (int test = 1; test <= tests && test <= kMaxTests; ++test)
      line += markLetter(participant.results[test]);
    line += "\n";
    platform.writeConsole(line);
  }
}

// The tables a check fills; static, as a run's are, for their size.
struct Check {
  Settings settings;
  Directory directory;
  ParticipantTable table;
  ScanPlace place;
};

int check(Platform& platform, int argc, const char* const* argv, bool listing) {
  static Check run;
  CommandLine line = readCommandLine(argc, argv, &run.settings);
  Findings findings(platform, listing);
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
  Listener listener(platform, findings, run.settings);
  Error scanned = scanResults(platform, run.settings, run.table, &run.place, &listener);
  if (failed(scanned)) {
    StopWords words;
    describeStop(words, kPhaseResultScan, scanned,
                 {run.settings, run.place, Replacement::kFinding});
    findings.sayStop(words, scanned.number);
  }
  if (directoryLoaded) {
    checkNames(run.table, run.directory, listener.names(), run.directory.count > 0, findings);
    if (!failed(scanned)) checkUnmatchedRecords(run.table, run.directory, findings);
  }
  if (findings.errors() > 0) return findings.status();
  rankParticipants(run.table);
  if (listing) {
    listTable(platform, run.table, run.directory, listener.names(), run.settings);
    return kCheckClean;
  }
  noteTies(run.table, listener.names(), findings);
  return findings.status();
}

}  // namespace

int runChecker(Platform& platform, int argc, const char* const* argv) {
  if (argc == 2) {
    std::string_view only = argv[1];
    if (only == "--help" || only == "-h") {
      platform.writeConsole(kUsage);
      return kCheckClean;
    }
    if (only == "--version") {
      platform.writeConsole(kVersion);
      return kCheckClean;
    }
  }
  bool listing = argc >= 2 && std::string_view(argv[1]) == "--list";
  if (!listing) return check(platform, argc, argv, false);
  // The rest, as the command line of a run.
  std::vector<const char*> rest = {argv[0]};
  rest.insert(rest.end(), argv + 2, argv + argc);
  return check(platform, static_cast<int>(rest.size()), rest.data(), true);
}
