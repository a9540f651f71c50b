#include "platform/replacement.h"

#include "platform/dos_error.h"

int beginReplacement(Platform& platform, const char* path, Replacement& replacement) {
  replacement.temporaryExists = false;
  replacement.temporaryOpen = false;
  if (int error = platform.prepareReplacement(path, &replacement.target)) return error;
  if (int error = platform.createTemporaryBeside(replacement.target.path, replacement.temporaryPath,
                                                 &replacement.temporary)) {
    return error;
  }
  replacement.temporaryExists = true;
  replacement.temporaryOpen = true;
  return kDosOk;
}

int finishReplacement(Platform& platform, Replacement& replacement, const char* data,
                      std::size_t size) {
  if (int error = platform.write(replacement.temporary, data, size)) return error;
  if (int error = platform.sync(replacement.temporary)) return error;
  if (int error = platform.setMode(replacement.temporary, replacement.target.mode)) return error;
  // Linux releases the descriptor even when close fails, so it is not closed twice.
  replacement.temporaryOpen = false;
  if (int error = platform.close(replacement.temporary)) return error;
  if (int error = platform.rename(replacement.temporaryPath, replacement.target.path)) return error;
  replacement.temporaryExists = false;
  return kDosOk;
}

void abandonReplacement(Platform& platform, Replacement& replacement) {
  if (replacement.temporaryOpen) platform.discardFile(replacement.temporary);
  if (replacement.temporaryExists) platform.remove(replacement.temporaryPath);
  replacement.temporaryOpen = false;
  replacement.temporaryExists = false;
}
