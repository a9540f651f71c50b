#include "directory/directory.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/file_reader.h"
#include "run/fatal_stop.h"

namespace {

template <std::size_t Capacity>
void decodeField(const unsigned char* field, Text<Capacity>& text) {
  std::size_t length = field[0] < Capacity ? field[0] : Capacity;
  assign(text, std::string_view(reinterpret_cast<const char*>(field + 1), length));
}

bool sameKey(const FoldedKey& a, const FoldedKey& b) {
  return a.bytes == b.bytes && a.length == b.length;
}

// The slot that holds key, or the free slot where it would go.
std::size_t findSlot(const Directory& directory, const FoldedKey& key) {
  std::size_t slot = ((key.bytes ^ key.length) * 0x9E3779B97F4A7C15u) >> (64 - 8);
  static_assert(kIndexSize == 256, "the hash gives eight bits");
  while (directory.index[slot] != 0 && !sameKey(directory.foldedKeys[directory.index[slot]], key)) {
    slot = (slot + 1) % kIndexSize;
  }
  return slot;
}

// The texts of an entry are never longer than their areas, so a length byte holds them.
void encodeField(std::string_view text, unsigned char* field) {
  field[0] = static_cast<unsigned char>(text.size());
  std::memcpy(field + 1, text.data(), text.size());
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
    addEntry(directory, decodeRecord(record));
  }
}

// Only texts of at most 8 bytes can equal a key.
FoldedKey foldKey(std::string_view text) {
  FoldedKey folded = {0, text.size()};
  for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
    folded.bytes |= uint64_t{upperCase(static_cast<unsigned char>(text[i]))} << (8 * i);
  }
  return folded;
}

constexpr std::string_view htmlEntity(char c) {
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

// Every byte of every name passes here, so the common answer is one table look-up.
constexpr auto kNeedsEntity = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = !htmlEntity(static_cast<char>(byte)).empty();
  return table;
}();

constexpr std::size_t kLongestEntity = 6;

// Writes text with the bytes of kNeedsEntity as entities; out has room for
// every byte of text to become the longest entity.
template <std::size_t Capacity>
void appendHtmlSafe(Text<Capacity>& out, std::string_view text) {
  if (text.size() * kLongestEntity > Capacity - out.length) std::abort();
  char* to = out.bytes + out.length;
  for (char c : text) {
    if (!kNeedsEntity[static_cast<unsigned char>(c)]) {
      *to++ = c;
      continue;
    }
    std::string_view entity = htmlEntity(c);
    std::memcpy(to, entity.data(), entity.size());
    to += entity.size();
  }
  out.length = static_cast<std::size_t>(to - out.bytes);
}

}  // namespace

DirectoryEntry decodeRecord(const unsigned char (&record)[kRecordSize]) {
  DirectoryEntry entry;
  decodeField(record + kKeyOffset, entry.key);
  decodeField(record + kDisplayNameOffset, entry.displayName);
  decodeField(record + kEmailOffset, entry.email);
  return entry;
}

void encodeRecord(const DirectoryEntry& entry, unsigned char (&record)[kRecordSize]) {
  std::memset(record, 0, kRecordSize);
  encodeField(view(entry.key), record + kKeyOffset);
  encodeField(view(entry.displayName), record + kDisplayNameOffset);
  encodeField(view(entry.email), record + kEmailOffset);
}

void loadDirectory(Platform& platform, Directory& directory) {
  clearDirectory(directory);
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

void clearDirectory(Directory& directory) {
  directory.count = 0;
  std::memset(directory.index, 0, sizeof directory.index);
}

void addEntry(Directory& directory, const DirectoryEntry& entry) {
  int position = ++directory.count;
  directory.entries[position] = entry;
  FoldedKey key = foldKey(view(entry.key));
  directory.foldedKeys[position] = key;
  // A later record with the same key takes over its slot: the last one wins.
  std::size_t slot = findSlot(directory, key);
  directory.index[slot] = static_cast<uint8_t>(position);
}

int findEntry(const Directory& directory, std::string_view fileName) {
  std::string_view base = fileName.substr(0, fileName.size() < 4 ? 0 : fileName.size() - 4);
  if (base.size() > 8) return 0;
  return directory.index[findSlot(directory, foldKey(base))];
}

NameCellText nameCell(const Directory& directory, const Participant& participant) {
  static_assert(sizeof(NameCellText::bytes) >=
                    std::string_view("<a href='mailto:'></a>").size() + 2 * 50 * kLongestEntity,
                "a link with both fields escaped at their longest fits the cell");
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
