#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "results/participant.h"
#include "run/text.h"

constexpr int kMaxDirectoryEntries = 100;
constexpr std::size_t kRecordSize = 111;
constexpr char kDirectoryPath[] = "../db.dat";

struct DirectoryEntry {
  Text<8> key;
  Text<50> displayName;
  Text<50> email;
};

// Positions 1 to count are in use; position 0 stands for no entry.
struct Directory {
  int16_t count;
  DirectoryEntry entries[kMaxDirectoryEntries + 1];
};

// One 111-byte record: three length-prefixed texts of 8, 50 and 50 bytes. A
// length above its field's capacity is taken as the capacity.
DirectoryEntry decodeRecord(const unsigned char (&record)[kRecordSize]);

// Fills the directory from "../db.dat"; a file that cannot be opened for
// reading, or is not a regular file, leaves it empty. Any other failure ends
// the run through fatalStop.
void loadDirectory(Platform& platform, Directory& directory);

unsigned char upperCase(unsigned char byte);

// The position of the last entry whose key matches fileName less its last four
// bytes, ASCII letters compared without case; 0 for none.
int findEntry(const Directory& directory, std::string_view fileName);

// Large enough for a link with both 50-byte fields fully escaped.
using NameCellText = Text<640>;

// The participant's mailto link when the directory knows them, else the file
// name. A file name, display name or e-mail address can hold any byte, so the
// four that would change the page's markup are written as entities.
NameCellText nameCell(const Directory& directory, const Participant& participant);
