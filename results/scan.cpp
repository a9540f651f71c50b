#include "results/scan.h"

#include "base/text.h"
#include "platform/owners.h"

namespace {

// Opens by the name the folder read gave, not by the 12-byte copy kept for
// the page, in the folder the search reads.
Error readParticipant(Platform& platform, Handle search, const EntryName& name,
                      const Settings& settings, Participant& participant, ScanPlace* place,
                      ScanObserver* observer) {
  place->inFile.test = 0;
  OwnedHandle file(platform);
  if (Error error = file.openEntry(search, name); failed(error)) return error;
  ResultReader reader;
  startResultReader(reader, platform, file.handle(), observer);
  if (Error error = readTests(reader, settings, participant); failed(error)) {
    place->inFile = reader.place;
    return error;
  }
  return file.close();
}

Error addParticipant(ParticipantTable& table, const EntryName& name) {
  if (table.count == kMaxParticipants)
    return atPosition(inputError(kBeyondLimit), kMaxParticipants + 1);
  Participant& participant = table.entries.emplace_back();
  participant.position = ++table.count;
  assign(participant.fileName, std::string_view(name.bytes, name.length));
  return kSuccess;
}

Error scanEntries(Platform& platform, Handle search, const Settings& settings,
                  ParticipantTable& table, ScanPlace* place, ScanObserver* observer,
                  WholeNames* wholeNames) {
  for (;;) {
    EntryName& name = place->entry;
    bool found = false;
    // A failing folder read is not the end of the entries: a page that
    // silently missed participants would be published as a success.
    if (Error error = platform.nextEntry(search, &name, &found); failed(error)) {
      name.length = 0;
      return error;
    }
    if (!found) return kSuccess;
    if (!isResultFileName(std::string_view(name.bytes, name.length))) continue;
    if (Error error = addParticipant(table, name); failed(error)) return error;
    if (wholeNames != nullptr) addWholeName(*wholeNames, std::string_view(name.bytes, name.length));
    if (observer != nullptr) observer->fileStarted(table.count, name);
    Error error = readParticipant(platform, search, name, settings, table.entries[table.count],
                                  place, observer);
    if (!failed(error)) continue;
    error = atPosition(error, table.count);
    bool tooManyTests = error.number == kBeyondLimit && place->inFile.test == 0;
    if (observer == nullptr || tooManyTests) return error;
    observer->fileFailed(table.count, error, *place);
  }
}

}  // namespace

bool isResultFileName(std::string_view name) {
  static constexpr std::string_view kExtension = ".TXT";
  return name.size() > kExtension.size() &&
         equalAsciiCaseAside(name.substr(name.size() - kExtension.size()), kExtension);
}

Error scanResults(Platform& platform, const Settings& settings, ParticipantTable& table,
                  ScanPlace* place, ScanObserver* observer, const ScanOf& of) {
  resizeTable(table, 0);
  reserveTable(table, 0);
  place->entry.length = 0;
  place->entry.bytes[0] = '\0';
  place->inFile.test = 0;
  if (of.wholeNames != nullptr) {
    // Emptied, keeping their room for the next folder's names.
    of.wholeNames->bytes.clear();
    of.wholeNames->ends.resize(1);
  }
  OwnedHandle search(platform);
  if (Error error = search.openSearch(of.folder); failed(error)) return error;
  return scanEntries(platform, search.handle(), settings, table, place, observer, of.wholeNames);
}
