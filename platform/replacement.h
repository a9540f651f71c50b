#pragma once

#include <cstddef>

#include "platform/platform.h"

// A file being written beside another, to be renamed over it once complete, so
// that readers only ever see the old file or the whole new one.
struct Replacement {
  ReplaceTarget target;
  char temporaryPath[kPathCapacity];
  Handle temporary;
  bool temporaryExists;
  bool temporaryOpen;
};

// Checks that path can be replaced and creates the temporary file beside it.
// Returns the failing call's error number.
int beginReplacement(Platform& platform, const char* path, Replacement& replacement);

// Writes data into the temporary file, flushes it to disk, gives it the
// target's permission bits and renames it over the target.
int finishReplacement(Platform& platform, Replacement& replacement, const char* data,
                      std::size_t size);

// After a failure or a break: the temporary file goes; the target stays as it was.
void abandonReplacement(Platform& platform, Replacement& replacement);
