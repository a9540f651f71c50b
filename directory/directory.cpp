#include "directory/directory.h"

#include <algorithm>
#include <cstring>

#include "platform/file_reader.h"
#include "platform/owners.h"

namespace {

template <std::size_t Capacity>
void decodeField(const unsigned char* field, Text<Capacity>& text) {
  // The whole area, a copy of constant size that compiles to a few moves;
  // bytes past the length do not count.
  std::memcpy(text.bytes, field + 1, Capacity);
  text.length = field[0] < Capacity ? field[0] : Capacity;
}

// The slot that holds key, or the free slot where it would go.
std::size_t findSlot(const Directory& directory, const FoldedKey& key) {
  std::size_t slot = ((key.bytes ^ key.length) * 0x9E3779B97F4A7C15u) >> (64 - directory.indexBits);
  std::size_t mask = directory.index.size() - 1;
  while (directory.index[slot] != 0 && !sameKey(directory.foldedKeys[directory.index[slot]], key)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// Puts position into key's slot; a later entry with the same key takes over
// the slot, so the last one wins.
void indexPosition(Directory& directory, int position) {
  uint16_t& slot = directory.index[findSlot(directory, directory.foldedKeys[position])];
  if (slot != 0) directory.laterTwin[slot] = static_cast<uint16_t>(position);
  slot = static_cast<uint16_t>(position);
}

// Every entry again, in its order, so that the later of two twins takes
// the slot, in an index of at least twice as many slots as entries.
void indexAll(Directory& directory) {
  while (2 * static_cast<std::size_t>(directory.count) > std::size_t{1} << directory.indexBits)
    ++directory.indexBits;
  directory.index.assign(std::size_t{1} << directory.indexBits, 0);
  for (int position = 1; position <= directory.count; ++position)
    indexPosition(directory, position);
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

// The first length bytes (at most kKeyBytes) of an area of kKeyBytes
// readable ones, the rest as zeros, letters upper-cased: one load of a
// word and a mask, with the mask's bytes in memory order, on any machine.
FoldedKey foldArea(const char* area, std::size_t length) {
  static_assert(kKeyBytes == sizeof(uint64_t), "a key is folded as one word");
  static constexpr unsigned char kKept[2 * kKeyBytes] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  uint64_t word;
  uint64_t kept;
  std::memcpy(&word, area, sizeof word);
  std::memcpy(&kept, kKept + kKeyBytes - length, sizeof kept);
  return {upperCaseWord(word & kept), length};
}

// Takes the last entry of the table among the entries, with its folded key.
void countEntry(Directory& directory) {
  int position = ++directory.count;
  const Text<kKeyBytes>& key = directory.entries[position].key;
  directory.foldedKeys.push_back(foldArea(key.bytes, key.length));
  directory.laterTwin.push_back(0);
}

// Takes the last entry of the table into the index, which grows to twice the
// slots once the entries fill half of them.
void indexEntry(Directory& directory) {
  countEntry(directory);
  if (2 * static_cast<std::size_t>(directory.count) > directory.index.size()) {
    indexAll(directory);
    return;
  }
  indexPosition(directory, directory.count);
}

// The next record, straight from the reader's buffer when it lies there
// whole, without a copy, or copied into spare; nullptr at the end of the file.
Error nextRecord(FileReader& reader, unsigned char (&spare)[kRecordSize],
                 const unsigned char** record) {
  *record = nullptr;
  if (reader.length - reader.position >= kRecordSize) {
    *record = reader.buffer + reader.position;
    reader.position += kRecordSize;
    return kSuccess;
  }
  std::size_t got = 0;
  if (Error error = readBytes(reader, spare, kRecordSize, &got); failed(error)) return error;
  if (got == kRecordSize) *record = spare;
  if (got > 0 && got < kRecordSize) return inputError(kShortRecord);
  return kSuccess;
}

Error readRecords(FileReader& reader, Directory& directory) {
  for (;;) {
    unsigned char spare[kRecordSize];
    const unsigned char* record;
    Error error = nextRecord(reader, spare, &record);
    if (!failed(error) && record == nullptr) return kSuccess;
    int position = directory.count + 1;
    // A record after the last the table takes is beyond it, even a short one.
    if (error.number != kShortRecord && failed(error)) return atPosition(error, position);
    if (directory.count == kMaxDirectoryEntries)
      return atPosition(inputError(kBeyondLimit), position);
    if (failed(error)) return atPosition(error, position);
    decodeRecordInto(record, directory.entries.emplace_back());
    countEntry(directory);
  }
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

namespace {

// A directory file that is not there, or that the user may not read (or
// that is no regular file), is no directory. Any other failure to open it is
// a fault of the system, and a page without names would hide it.
bool countsAsNoDirectory(const Error& opening) {
  return opening.number == kFileNotFound || opening.number == kPathNotFound ||
         opening.number == kAccessDenied;
}

}  // namespace

Error loadDirectory(Platform& platform, Directory& directory, Error* notThere, const char* path) {
  clearDirectory(directory);
  if (notThere != nullptr) *notThere = kSuccess;
  OwnedHandle file(platform);
  // Read-only on purpose: a write-protected directory file is still a directory file.
  if (Error opening = file.openForReading(path); failed(opening)) {
    if (!countsAsNoDirectory(opening)) return opening;
    if (notThere != nullptr) *notThere = opening;
    return kSuccess;
  }
  FileReader reader;
  // Records are binary, so no byte ends their data; the stop byte only bounds the buffer.
  startReading(reader, platform, file.handle(), 0, Zeros::kData);
  // Indexed once all are read, in an index of the right size from the start.
  Error error = readRecords(reader, directory);
  indexAll(directory);
  if (failed(error)) return error;
  return file.close();
}

void clearDirectory(Directory& directory) {
  directory = Directory{};
  // Room for the records of most contests before the tables first grow.
  constexpr std::size_t kFirstEntries = 256;
  directory.entries.reserve(kFirstEntries);
  directory.foldedKeys.reserve(kFirstEntries);
  directory.laterTwin.reserve(kFirstEntries);
}

void addEntry(Directory& directory, const DirectoryEntry& entry) {
  directory.entries.push_back(entry);
  indexEntry(directory);
}

int findEntry(const Directory& directory, std::string_view fileName) {
  std::string_view base = keyOf(fileName);
  // Only texts of at most kKeyBytes can equal a key.
  if (base.size() > kKeyBytes) return 0;
  // The name's last four bytes follow its key, so a key of four bytes or
  // more lies in kKeyBytes readable ones; a shorter one is copied out.
  char area[kKeyBytes] = {};
  const char* bytes = base.data();
  if (base.size() < kKeyBytes - 4)
    bytes = static_cast<char*>(std::memcpy(area, bytes, base.size()));
  return directory.index[findSlot(directory, foldArea(bytes, base.size()))];
}
