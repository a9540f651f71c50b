/*
 * Reads a file or standard input into a string in chunks, up to the caller's limit, with *step at
 * the part under way when it returns.
 */
#include "programs/common/whole_file.h"

#include <string_view>

#include "platform/file_reader.h"
#include "platform/owners.h"

Error readWholeFile(Platform& platform, const char* path, std::size_t most, std::string* content,
                    WholeFileStep* step) {
  *step = WholeFileStep::kOpening;
  OwnedHandle file(platform);
  bool standardInput = std::string_view(path) == "-";
  if (Error error = standardInput ? file.openStandardInput() : file.openForReading(path);
      failed(error))
    return error;
  *step = WholeFileStep::kReading;
  // One reader serves every call, so two calls must not overlap.
  static FileReader reader;
  startReading(reader, platform, file.handle(), 0, Zeros::kData);
  content->clear();
  unsigned char chunk[kReadSize];
  // A full chunk may not be the last, so only a short one, even of 0 bytes, ends the loop.
  for (std::size_t got = sizeof chunk; got == sizeof chunk;) {
    if (Error error = readBytes(reader, chunk, sizeof chunk, &got); failed(error)) return error;
    content->append(reinterpret_cast<const char*>(chunk), got);
    if (content->size() > most) {
      *step = WholeFileStep::kTooLarge;
      return inputError(kBeyondLimit);
    }
  }
  return file.close();
}
