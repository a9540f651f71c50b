#include "platform/file_reader.h"

#include <algorithm>
#include <cstring>

void startReading(FileReader& reader, Platform& platform, Handle file, unsigned char stopByte,
                  Zeros zeros) {
  reader.platform = &platform;
  reader.zeros = zeros;
  reader.file = file;
  reader.position = 0;
  reader.length = 0;
  reader.ended = false;
  reader.stopByte = stopByte;
  reader.byteBefore = 0;
  reader.buffer[0] = stopByte;
}

Error refillIfEmpty(FileReader& reader) {
  if (reader.position < reader.length || reader.ended) return kSuccess;
  std::size_t got = 0;
  unsigned char lastByte = reader.length > 0 ? reader.buffer[reader.length - 1] : reader.byteBefore;
  if (Error error = reader.platform->read(reader.file, reader.buffer, kReadSize, &got);
      failed(error))
    return error;
  reader.byteBefore = lastByte;
  reader.position = 0;
  reader.length = got;
  reader.ended = got == 0;
  reader.buffer[got] = reader.stopByte;
  // A buffer that ends in zeros may stand at a hole, which would otherwise
  // take as long to read as a file of its size.
  if (reader.zeros == Zeros::kSeparators && got > 0 && reader.buffer[got - 1] == 0)
    return reader.platform->skipHole(reader.file);
  return kSuccess;
}

Error readBytes(FileReader& reader, unsigned char* out, std::size_t size, std::size_t* got) {
  *got = 0;
  while (*got < size) {
    if (Error error = refillIfEmpty(reader); failed(error)) return error;
    if (reader.ended) break;
    std::size_t count = std::min(size - *got, reader.length - reader.position);
    std::memcpy(out + *got, reader.buffer + reader.position, count);
    reader.position += count;
    *got += count;
  }
  return kSuccess;
}
