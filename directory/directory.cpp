#include "directory/directory.h"

#include "platform/dos_error.h"
#include "platform/file_reader.h"
#include "run/fatal_stop.h"

namespace {

template <std::size_t Capacity>
void decodeField(const unsigned char* field, Text<Capacity>& text) {
  std::size_t length = field[0] < Capacity ? field[0] : Capacity;
  assign(text, std::string_view(reinterpret_cast<const char*>(field + 1), length));
}

Location recordLocation(int position) {
  return {kPhaseDirectoryLoad, static_cast<uint16_t>(position)};
}

// Returns the failure so the caller can close the file before stopping.
int readRecords(FileReader& reader, Directory& directory, Location* where) {
  for (;;) {
    unsigned char record[kRecordSize];
    std::size_t got = 0;
    *where = recordLocation(directory.count + 1);
    int error = readBytes(reader, record, kRecordSize, &got);
    if (error != kDosOk) return error;
    if (got == 0) return kDosOk;
    if (directory.count == kMaxDirectoryEntries) return kDosBeyondLimit;
    if (got < kRecordSize) return kDosShortRecord;
    directory.entries[++directory.count] = decodeRecord(record);
  }
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperCase(static_cast<unsigned char>(a[i])) != upperCase(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view htmlEntity(char c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    // A Linux file name can hold line ends; raw, they would split the page's lines.
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return {};
  }
}

template <std::size_t Capacity>
void appendHtmlSafe(Text<Capacity>& out, std::string_view text) {
  std::size_t plainStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity = htmlEntity(text[i]);
    if (entity.empty()) continue;
    append(out, text.substr(plainStart, i - plainStart));
    append(out, entity);
    plainStart = i + 1;
  }
  append(out, text.substr(plainStart));
}

}  // namespace

DirectoryEntry decodeRecord(const unsigned char (&record)[kRecordSize]) {
  DirectoryEntry entry;
  decodeField(record + 0, entry.key);
  decodeField(record + 9, entry.displayName);
  decodeField(record + 60, entry.email);
  return entry;
}

void loadDirectory(Platform& platform, Directory& directory) {
  directory.count = 0;
  Handle file;
  // Read-only on purpose: a write-protected directory file is still a directory file.
  if (platform.openForReading(kDirectoryPath, &file) != kDosOk) return;
  FileReader reader;
  startReading(reader, platform, file);
  Location where;
  int error = readRecords(reader, directory, &where);
  if (error != kDosOk) {
    platform.discardFile(file);
    fatalStop(error, where);
  }
  stopOnFailure(platform.close(file), {kPhaseDirectoryLoad, 0});
}

unsigned char upperCase(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

int findEntry(const Directory& directory, std::string_view fileName) {
  std::string_view base = fileName.substr(0, fileName.size() < 4 ? 0 : fileName.size() - 4);
  int found = 0;
  for (int position = 1; position <= directory.count; ++position) {
    if (sameIgnoringCase(view(directory.entries[position].key), base)) found = position;
  }
  return found;
}

NameCellText nameCell(const Directory& directory, const Participant& participant) {
  NameCellText cell;
  cell.length = 0;
  int position = findEntry(directory, view(participant.fileName));
  if (position == 0) {
    appendHtmlSafe(cell, view(participant.fileName));
    return cell;
  }
  const DirectoryEntry& entry = directory.entries[position];
  append(cell, "<a href='mailto:");
  appendHtmlSafe(cell, view(entry.email));
  append(cell, "'>");
  appendHtmlSafe(cell, view(entry.displayName));
  append(cell, "</a>");
  return cell;
}
