#pragma once

#include <cstddef>

#include "platform/platform.h"

// Reads an open file through one buffer, so a file costs a system call per
// buffer, not per byte.
struct FileReader {
  Platform* platform;
  Handle file;
  std::size_t position;
  std::size_t length;
  bool ended;
  unsigned char buffer[4096];
};

void startReading(FileReader& reader, Platform& platform, Handle file);

// Sets *byte to the next byte without consuming it, or to -1 at the end of the file.
int peekByte(FileReader& reader, int* byte);

inline void skipByte(FileReader& reader) { ++reader.position; }

// Reads up to size bytes; *got falls short of size only at the end of the file.
int readBytes(FileReader& reader, unsigned char* out, std::size_t size, std::size_t* got);
