#pragma once

#include <cstddef>

#include "platform/platform.h"

// Replaces a file so that readers only ever see the old file or the whole
// new one: the new content goes into a temporary file beside the target,
// which is flushed, given the target's permissions, closed and renamed over
// it. A replacement only moves forward through these states:
//
//   inactive --begin--> found --create--> open --finish: write, sync, mode, close--> closed
//                         |                 |                                          |
//                         |                 |                  renamed <--finish: rename-+
//                         v                 v                                          |
//                       inactive <---- abandon (or the destructor) --------------------+
//
//   found:   the target's folder is open; the only file begin may have
//            created is a missing target, empty, when asked to (the page)
//   open:    the temporary file exists and is open
//   closed:  the temporary file exists, complete and closed
//   renamed: the temporary file is the target now; only the folder is open
//
// Abandoning releases whatever the state holds and removes the temporary file,
// so the target keeps its old content (or stays absent) on every way out.
struct Replacement {
  enum State { kInactive, kFound, kOpen, kClosed, kRenamed };

  explicit Replacement(Platform& platform) : platform(platform) {}
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement();

  Platform& platform;
  State state = kInactive;
  ReplaceTarget target;
  TemporaryFile temporary;
};

enum class MissingTarget { kLeaveMissing, kCreateEmpty };

// Finds the target, creates it empty when it is missing and asked to, and
// creates the temporary file beside it.
Error beginReplacement(Replacement& replacement, const char* path, MissingTarget missing);

// Writes data into the temporary file and puts it in the target's place.
Error finishReplacement(Replacement& replacement, const char* data, std::size_t size);

void abandonReplacement(Replacement& replacement);
