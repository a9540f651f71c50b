#include "programs/scoreboard-check/contest_checks.h"

#include <string_view>

#include "base/printable.h"
#include "platform/file_reader.h"
#include "platform/owners.h"
#include "platform/replacement.h"
#include "programs/common/fatal_stop.h"
#include "programs/common/people_table.h"
#include "programs/common/program.h"
#include "programs/common/stop_words.h"
#include "report/page.h"
#include "report/ranking.h"

namespace {

// Why there is no directory to load, when a run would go on without one.
void sayWhyNoDirectory(Platform& platform, Findings& findings, const Error& notThere) {
  Message text{};
  if (notThere.number == kAccessDenied) {
    append(text, "a run ");
    appendDirectoryUnread(text, notThere);
    findings.say(kWarningFinding, kDirectoryPath, 0, text);
    return;
  }
  append(text, "no ");
  appendShownPath(text, kDirectoryPath);
  append(text, ": ");
  append(text, kNamesAreFileNames);
  findings.say(kNoteFinding, {}, 0, text);
  OwnedHandle here(platform);
  if (failed(here.openForReading("db.dat"))) return;
  Message misplaced{};
  append(misplaced, "is in the working folder, but a run reads ");
  appendShownPath(misplaced, kDirectoryPath);
  append(misplaced, ", one folder up");
  findings.say(kWarningFinding, "db.dat", 0, misplaced);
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

}  // namespace

// Loads the directory as a run does; false when a run would stop there.
bool checkDirectory(Platform& platform, Findings& findings, const Settings& settings,
                    Directory& directory) {
  Error notThere;
  Error loaded = loadDirectory(platform, directory, &notThere);
  if (failed(notThere)) sayWhyNoDirectory(platform, findings, notThere);
  if (!failed(loaded)) return true;
  ScanPlace none{};
  findings.sayStop(kPhaseDirectoryLoad, loaded, {settings, none, Replacement::kFinding});
  return false;
}

namespace {

void sayPointsTakenOff(Findings& findings, const char* argument, int points, int first, int last) {
  Message text{};
  append(text, argument);
  append(text, " is ");
  appendNumber(text, points);
  append(text, first == last ? ": passing test " : ": passing any of tests ");
  appendNumber(text, first);
  if (first != last) {
    append(text, " to ");
    appendNumber(text, last);
  }
  append(text, " lowers the total (are the arguments right?)");
  findings.say(kWarningFinding, {}, 0, text);
}

}  // namespace

// A negative TESTS is said by the scan, at every file's first test.
void checkTiers(const Settings& settings, Findings& findings) {
  int tests = settings.testCount;
  if (tests < 1) return;
  int firstTierLast = settings.firstTierLast < tests ? settings.firstTierLast : tests;
  if (firstTierLast >= 1 && settings.firstTierPoints < 0)
    sayPointsTakenOff(findings, "FIRST-TIER-POINTS", settings.firstTierPoints, 1, firstTierLast);
  int secondTierFirst = (firstTierLast > 0 ? firstTierLast : 0) + 1;
  if (secondTierFirst <= tests && settings.secondTierPoints < 0)
    sayPointsTakenOff(findings, "SECOND-TIER-POINTS", settings.secondTierPoints, secondTierFirst,
                      tests);
  if (settings.firstTierLast <= tests) return;
  // May be meant, as a way to give every test the same points.
  Message text{};
  append(text, "FIRST-TIER-LAST ");
  appendNumber(text, settings.firstTierLast);
  append(text, " is above TESTS ");
  appendNumber(text, tests);
  append(text, ", so every test is of the first tier, and SECOND-TIER-POINTS counts for nothing");
  findings.say(kNoteFinding, {}, 0, text);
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
    append(text, ", ");
    append(text, kAsciiCaseAside);
    append(text, "; a run uses record ");
    appendNumber(text, twin);
    findings.say(kWarningFinding, kDirectoryPath, 0, text);
  }
}

// Whether the page could be replaced, as a run begins to, creating nothing.
void checkPage(Platform& platform, Findings& findings, const Settings& settings) {
  Replacement page(platform);
  if (Error found = findReplacement(page, kPagePath); failed(found)) {
    ScanPlace none{};
    findings.sayStop(kPhasePageCreation, found, {settings, none, page.step});
    return;
  }
  bool exists = page.target.exists;
  unsigned mode = page.target.mode;
  abandonReplacement(page);
  if (!exists) return;
  // A run gives the new page the old one's mode, so a page others may not
  // read stays unpublished by a web server for good. Windows keeps no mode
  // (0), and a page without a write bit is refused above.
  if (mode != 0 && (mode & 0004) == 0) {
    Message text{};
    append(text, "others may not read it (mode ");
    appendDigits(text, mode, 4, 8);
    append(text, "), as a web server must to publish it, and a run keeps that mode (chmod o+r ");
    append(text, kPagePath);
    append(text, ")");
    findings.say(kWarningFinding, kPagePath, 0, text);
  }
  if (isResultsPage(platform)) return;
  Message text{};
  append(text, "is not a results page, and a run replaces it with one");
  findings.say(kWarningFinding, kPagePath, 0, text);
}

// How the names reach the page: cut to 12 bytes, or without a record.
void checkNames(const ParticipantTable& table, const Directory& directory, const WholeNames& names,
                bool directoryHasRecords, Findings& findings) {
  for (int p = 1; p <= table.count; ++p) {
    const Participant& participant = table.entries[p];
    std::string_view whole = wholeName(names, participant.position);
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
    append(text, "no record of ");
    appendShownPath(text, kDirectoryPath);
    append(text, " has the key ");
    appendQuoted(text, keyOf(stored));
    append(text, " (");
    append(text, kAsciiCaseAside);
    append(text, "), so the page shows the file name");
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

void noteTies(const ParticipantTable& ranked, const WholeNames& names, Findings& findings) {
  auto totalAt = [&](int i) { return ranked.entries[i + 1].total; };
  forEachTie(ranked.count, totalAt, [&](int first, int last) {
    if (last == first) return;
    Message text{};
    appendNumber(text, last - first + 1);
    append(text, " participants tied on ");
    appendNumber(text, totalAt(first));
    append(text, " points:");
    for (int i = first; i <= last; ++i) {
      append(text, i == first ? " " : ", ");
      appendPrintable(text, wholeName(names, ranked.entries[i + 1].position));
    }
    append(text,
           "; their order on the page comes from the order the folder lists them in, not their "
           "names");
    findings.say(kNoteFinding, {}, 0, text);
  });
}
