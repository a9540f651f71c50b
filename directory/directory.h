#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "platform/platform.h"

// The count's own 16-bit signed range, which the stop's four hex digits show.
constexpr int kMaxDirectoryEntries = INT16_MAX;
constexpr char kDirectoryPath[] = "../db.dat";
// A key is the result file's name without ".TXT"; a display name and an
// e-mail address are the other two fields.
constexpr std::size_t kKeyBytes = 8;
constexpr std::size_t kFieldBytes = 50;

// A record is three length-prefixed texts: a length byte, then the text's
// area, of which the length's first bytes count.
constexpr std::size_t kKeyOffset = 0;
constexpr std::size_t kDisplayNameOffset = kKeyOffset + 1 + kKeyBytes;
constexpr std::size_t kEmailOffset = kDisplayNameOffset + 1 + kFieldBytes;
constexpr std::size_t kRecordSize = kEmailOffset + 1 + kFieldBytes;
static_assert(kRecordSize == 111, "the file's layout");

struct DirectoryEntry {
  Text<kKeyBytes> key;
  Text<kFieldBytes> displayName;
  Text<kFieldBytes> email;
};

// A key with its letters upper-cased, packed into one word with its length, so
// that hashing it and comparing two of them are a few word operations.
struct FoldedKey {
  uint64_t bytes;
  std::size_t length;
};

inline bool sameKey(const FoldedKey& a, const FoldedKey& b) {
  return a.bytes == b.bytes && a.length == b.length;
}

// The index's size for the first entries: 256 slots.
constexpr int kFirstIndexBits = 8;

// Positions 1 to count are in use; position 0 stands for no entry. The
// tables grow with the file: entries and foldedKeys hold count + 1.
struct Directory {
  int16_t count = 0;
  std::vector<DirectoryEntry> entries = std::vector<DirectoryEntry>(1);
  std::vector<FoldedKey> foldedKeys = std::vector<FoldedKey>(1);
  // The next record with the same key, letter case aside, or 0: the one
  // that wins over it.
  std::vector<uint16_t> laterTwin = std::vector<uint16_t>(1);
  // Open addressing on the folded keys, a power of two at least twice the
  // entries, so that probes stay short: 0 for a free slot, else the
  // position of the last entry with that key, which is the one a lookup
  // must find. A linear search of the keys instead makes a lookup cost the
  // whole directory.
  std::vector<uint16_t> index = std::vector<uint16_t>(std::size_t{1} << kFirstIndexBits);
  int indexBits = kFirstIndexBits;  // index.size() is 1 << indexBits
};

// One record. A length above its field's capacity is taken as the
// capacity.
DirectoryEntry decodeRecord(const unsigned char (&record)[kRecordSize]);

// The record of an entry, with zeros after each text.
void encodeRecord(const DirectoryEntry& entry, unsigned char (&record)[kRecordSize]);

void clearDirectory(Directory& directory);

// Appends an entry; the caller has checked that there is room (count below
// kMaxDirectoryEntries).
void addEntry(Directory& directory, const DirectoryEntry& entry);

// Fills the directory from "../db.dat" (or path); a file that is not there,
// may not be read or is not a regular file leaves it empty, and *notThere
// (when given) says why. Any other failure carries the position of the
// record being read, or 0 for the open and the close.
Error loadDirectory(Platform& platform, Directory& directory, Error* notThere = nullptr,
                    const char* path = kDirectoryPath);

// The key a result file is looked up by: its name less the last four bytes
// (".TXT"), of the kShownNameBytes of it that the page keeps.
inline std::string_view keyOf(std::string_view fileName) {
  return fileName.substr(0, fileName.size() < 4 ? 0 : fileName.size() - 4);
}

// The name a participant is known by: the result file's name less its last
// four bytes (".TXT"), ASCII letters upper-cased (base/text.h). findEntry
// matches a record's key to it, folded a word at a time (upperCaseWord, base/text.h),
// and the standings match a participant across the parts by it, whole.
// Writes it at to, which has room for fileName.size() bytes; returns its
// length.
// Inline, since the standings fold every name of every part. The name's
// last four bytes follow the key, so a word at a time is folded wherever
// one lies within the name; past the key's end it writes bytes of no
// meaning, within the room.
inline std::size_t writeMatchingName(std::string_view fileName, char* to) {
  std::string_view key = keyOf(fileName);
  std::size_t at = 0;
  for (; at < key.size() && at + sizeof(uint64_t) <= fileName.size(); at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, fileName.data() + at, sizeof word);
    word = upperCaseWord(word);
    std::memcpy(to + at, &word, sizeof word);
  }
  for (; at < key.size(); ++at) to[at] = asciiUpperCase(key[at]);
  return key.size();
}

// The position of the last entry whose key matches fileName less its last four
// bytes, ASCII letters compared without case; 0 for none. Looked up in the
// index, since the page asks once per participant.
int findEntry(const Directory& directory, std::string_view fileName);
