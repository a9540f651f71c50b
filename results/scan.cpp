#include "results/scan.h"

#include "platform/dos_error.h"
#include "results/result_file.h"
#include "run/fatal_stop.h"

namespace {

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Opens by the name the directory read gave, not by the 12-byte copy kept for the page.
int readParticipant(Platform& platform, const EntryName& name, const Settings& settings,
                    Participant& participant) {
  Handle file;
  int error = platform.openForReading(name.bytes, &file);
  if (error != kDosOk) return error;
  FileReader reader;
  startReading(reader, platform, file);
  error = readTests(reader, settings, participant);
  if (error != kDosOk) {
    platform.discardFile(file);
    return error;
  }
  return platform.close(file);
}

// Returns the position of the new participant.
int addParticipant(ParticipantTable& table, const EntryName& name) {
  if (table.count == kMaxParticipants)
    fatalStop(kDosBeyondLimit, {kPhaseResultScan, kMaxParticipants + 1});
  int position = ++table.count;
  Participant& participant = table.entries[position];
  participant = Participant{};
  assign(participant.fileName, std::string_view(name.bytes, name.length));
  return position;
}

void scanEntries(Platform& platform, Handle search, const Settings& settings,
                 ParticipantTable& table) {
  for (;;) {
    EntryName name;
    bool found = false;
    // A failing directory read is not the end of the entries: a page that
    // silently missed participants would be published as a success.
    stopOnFailure(platform.nextEntry(search, &name, &found), {kPhaseResultScan, 0});
    if (!found) return;
    if (!isResultFileName(std::string_view(name.bytes, name.length))) continue;
    int position = addParticipant(table, name);
    stopOnFailure(readParticipant(platform, name, settings, table.entries[position]),
                  {kPhaseResultScan, static_cast<uint16_t>(position)});
  }
}

}  // namespace

bool isResultFileName(std::string_view name) {
  static constexpr std::string_view kExtension = ".txt";
  if (name.size() <= kExtension.size()) return false;
  std::string_view tail = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    if (lowerCase(tail[i]) != kExtension[i]) return false;
  }
  return true;
}

void scanResults(Platform& platform, const Settings& settings, ParticipantTable& table) {
  table.count = 0;
  Handle search;
  stopOnFailure(platform.openSearch(&search), {kPhaseResultScan, 0});
  try {
    scanEntries(platform, search, settings, table);
  } catch (...) {
    platform.closeSearch(search);
    throw;
  }
  platform.closeSearch(search);
}
