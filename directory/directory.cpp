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
  // The whole area, a copy of constant size; bytes past the length do not count.
  std::memcpy(text.bytes, field + 1, Capacity);
  text.length = field[0] < Capacity ? field[0] : Capacity;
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

void decodeRecordInto(const unsigned char* record, DirectoryEntry& entry) {
  decodeField(record + kKeyOffset, entry.key);
  decodeField(record + kDisplayNameOffset, entry.displayName);
  decodeField(record + kEmailOffset, entry.email);
}

// Only texts of at most 8 bytes can equal a key.
FoldedKey foldKey(std::string_view text) {
  unsigned char bytes[8] = {};
  for (std::size_t i = 0; i < text.size() && i < 8; ++i)
    bytes[i] = static_cast<unsigned char>(text[i]);
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return {upperCaseWord(word), text.size()};
}

// Takes the entry just after the last one into the table and the index; a
// later entry with the same key takes over its slot, so the last one wins.
void indexEntry(Directory& directory) {
  int position = ++directory.count;
  FoldedKey key = foldKey(view(directory.entries[position].key));
  directory.foldedKeys[position] = key;
  directory.index[findSlot(directory, key)] = static_cast<uint8_t>(position);
}

Location recordLocation(int position) {
  return {kPhaseDirectoryLoad, static_cast<uint16_t>(position)};
}

// The next record, straight from the reader's buffer when it lies there whole,
// or copied into spare; nullptr at the end of the file.
int nextRecord(FileReader& reader, unsigned char (&spare)[kRecordSize],
               const unsigned char** record) {
  *record = nullptr;
  if (reader.length - reader.position >= kRecordSize) {
    *record = reader.buffer + reader.position;
    reader.position += kRecordSize;
    return kDosOk;
  }
  std::size_t got = 0;
  int error = readBytes(reader, spare, kRecordSize, &got);
  if (error != kDosOk) return error;
  if (got == kRecordSize) *record = spare;
  if (got > 0 && got < kRecordSize) return kDosShortRecord;
  return kDosOk;
}

// Returns the failure so the caller can close the file before stopping.
int readRecords(FileReader& reader, Directory& directory, Location* where) {
  for (;;) {
    unsigned char spare[kRecordSize];
    const unsigned char* record;
    *where = recordLocation(directory.count + 1);
    int error = nextRecord(reader, spare, &record);
    if (error != kDosOk && error != kDosShortRecord) return error;
    if (error == kDosOk && record == nullptr) return kDosOk;
    // A 101st record is beyond the table, even a short one.
    if (directory.count == kMaxDirectoryEntries) return kDosBeyondLimit;
    if (error != kDosOk) return error;
    decodeRecordInto(record, directory.entries[directory.count + 1]);
    indexEntry(directory);
  }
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

bool anyNeedsEntity(std::string_view text) {
  bool any = false;
#pragma GCC unroll 4
  for (char c : text) any |= kNeedsEntity[static_cast<unsigned char>(c)];
  return any;
}

// Writes text with the bytes of kNeedsEntity as entities; out has room for
// every byte of text to become the longest entity. Names rarely hold such a
// byte, so the whole text is copied at once when none is there.
template <std::size_t Capacity>
void appendHtmlSafe(Text<Capacity>& out, std::string_view text) {
  if (text.size() * kLongestEntity > Capacity - out.length) std::abort();
  if (!anyNeedsEntity(text)) {
    append(out, text);
    return;
  }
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
  decodeRecordInto(record, entry);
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

uint64_t upperCaseWord(uint64_t word) {
  constexpr uint64_t kEach = 0x0101010101010101;
  uint64_t low7 = word & (kEach * 0x7F);
  uint64_t atLeastA = low7 + kEach * (0x80 - 'a');
  uint64_t aboveZ = low7 + kEach * (0x80 - 'z' - 1);
  uint64_t lowerLetters = atLeastA & ~aboveZ & ~word & (kEach * 0x80);
  return word ^ (lowerLetters >> 2);  // 0x80 >> 2 is the case bit, 0x20
}

unsigned char upperCase(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

void clearDirectory(Directory& directory) {
  directory.count = 0;
  std::memset(directory.index, 0, sizeof directory.index);
}

void addEntry(Directory& directory, const DirectoryEntry& entry) {
  directory.entries[directory.count + 1] = entry;
  indexEntry(directory);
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
