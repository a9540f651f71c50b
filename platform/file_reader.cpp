#include "platform/file_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_error.h"

void startReading(FileReader& reader, Platform& platform, Handle file) {
  reader.platform = &platform;
  reader.file = file;
  reader.position = 0;
  reader.length = 0;
  reader.ended = false;
  reader.buffer[0] = kStopByte;
}

int refillIfEmpty(FileReader& reader) {
  if (reader.position < reader.length || reader.ended) return kDosOk;
  std::size_t got = 0;
  int error = reader.platform->read(reader.file, reader.buffer, kReadSize, &got);
  if (error != kDosOk) return error;
  reader.position = 0;
  reader.length = got;
  reader.ended = got == 0;
  reader.buffer[got] = kStopByte;
  return kDosOk;
}

int readBytes(FileReader& reader, unsigned char* out, std::size_t size, std::size_t* got) {
  *got = 0;
  while (*got < size) {
    int error = refillIfEmpty(reader);
    if (error != kDosOk) return error;
    if (reader.ended) break;
    std::size_t count = std::min(size - *got, reader.length - reader.position);
    std::memcpy(out + *got, reader.buffer + reader.position, count);
    reader.position += count;
    *got += count;
  }
  return kDosOk;
}
