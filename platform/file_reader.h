#pragma once

#include <cstddef>

#include "platform/platform.h"

constexpr std::size_t kReadSize = 4096;

// Whether a zero byte is data, or a separator to the reader, for which any
// run of zeros means the same as one: then the holes of a sparse file, which
// read as zeros, are skipped rather than read.
enum class Zeros { kData, kSeparators };

// Reads an open file through one buffer, so a file costs a system call per
// buffer, not per byte.
struct FileReader {
  Platform* platform;
  Handle file;
  std::size_t position;
  std::size_t length;
  bool ended;
  Zeros zeros;
  // buffer[length] is always stopByte, so that a loop that ends at the stop
  // byte needs no separate check for the end of the data.
  unsigned char stopByte;
  // The byte of the file just before buffer[0], or 0 at its start, for a
  // reader that looks one byte back across a refill.
  unsigned char byteBefore;
  unsigned char buffer[kReadSize + 1];
};

void startReading(FileReader& reader, Platform& platform, Handle file, unsigned char stopByte,
                  Zeros zeros);

// Refills the buffer once every byte in it was used. Afterwards position <
// length unless the file has ended.
Error refillIfEmpty(FileReader& reader);

// Reads up to size bytes; *got falls short of size only at the end of the file.
Error readBytes(FileReader& reader, unsigned char* out, std::size_t size, std::size_t* got);
