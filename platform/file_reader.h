#pragma once

#include <cstddef>

#include "platform/platform.h"

constexpr std::size_t kReadSize = 4096;
constexpr unsigned char kStopByte = 26;

// Reads an open file through one buffer, so a file costs a system call per
// buffer, not per byte.
struct FileReader {
  Platform* platform;
  Handle file;
  std::size_t position;
  std::size_t length;
  bool ended;
  // buffer[length] is always kStopByte, so that byte loops can run until a
  // stop byte without also checking for the end of the data.
  unsigned char buffer[kReadSize + 1];
};

void startReading(FileReader& reader, Platform& platform, Handle file);

// Refills the buffer once every byte in it was used. Afterwards position <
// length unless the file has ended. Returns a failed read's error number.
int refillIfEmpty(FileReader& reader);

// Reads up to size bytes; *got falls short of size only at the end of the file.
int readBytes(FileReader& reader, unsigned char* out, std::size_t size, std::size_t* got);
