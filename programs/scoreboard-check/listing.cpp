/*
 * Writes the ranked participants to the console as a header line and one tab-separated line each.
 * listTable() works out the places from the totals, then has listLine() join each place with the
 * participant's names, directory record and marks.
 */
#include "programs/scoreboard-check/listing.h"

#include "base/printable.h"
#include "base/tsv.h"
#include "report/name_cell.h"
#include "report/page.h"
#include "report/ranking.h"

namespace {

// The columns must keep the order of the header that listTable() writes. Text from names and the
// directory goes through appendTsvField(), while numbers and marks are appended as they are.
std::string listLine(int place, const Participant& participant, const Directory& directory,
                     const WholeNames& names, const Settings& settings) {
  unsigned position = static_cast<unsigned>(participant.position);
  Message numbers{};
  appendNumber(numbers, place);
  append(numbers, "\t");
  appendNumber(numbers, position);
  append(numbers, "\t");
  appendDigits(numbers, position, 4, 16);
  append(numbers, "\t");
  std::string line(view(numbers));
  appendTsvField(line, wholeName(names, participant.position));
  int record = findEntry(directory, view(participant.fileName));
  line += "\t";
  appendTsvField(line, nameCellText(directory, record, view(participant.fileName)));
  line += "\t";
  // Without a record the e-mail stays empty, but the tabs on both sides are still written, so
  // total and marks keep their columns.
  if (record != 0) appendTsvField(line, view(directory.entries[record].email));
  Message rest{};
  append(rest, "\t");
  appendNumber(rest, participant.total);
  append(rest, "\t");
  // Tests count from 1, and the second bound stops the loop at kMaxTests should testCount be
  // larger.
  for (int test = 1; test <= settings.testCount && test <= kMaxTests; ++test) {
    const char letter = markLetter(participant.results[test]);
    append(rest, std::string_view(&letter, 1));
  }
  append(rest, "\n");
  return line.append(view(rest));
}

}  // namespace

void listTable(Platform& platform, const ParticipantTable& ranked, const Directory& directory,
               const WholeNames& names, const Settings& settings) {
  platform.writeConsole("place\tposition\thex\tfile\tname\te-mail\ttotal\tmarks\n");
  // places counts from 0 and ranked.entries from 1, hence i + 1 here and p - 1 below: entry 1 has
  // its place in places[0].
  std::vector<int> places =
      placesOf(ranked.count, [&](int i) { return ranked.entries[i + 1].total; });
  for (int p = 1; p <= ranked.count; ++p) {
    platform.writeConsole(listLine(places[static_cast<std::size_t>(p - 1)], ranked.entries[p],
                                   directory, names, settings));
  }
}
