#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// Replaces a file so that readers only ever see the old file or the whole
// new one: the new content goes into a temporary file in the target's
// folder, which is flushed, given the target's owner and permissions, named
// (it has no name until then where the file system allows), closed and
// renamed over the target; then the folder is flushed, so that the rename
// survives a crash of the machine. A replacement only moves forward through
// these states:
//
//   inactive --begin--> found --begin--> open --finish: write ... close--> closed
//                         |                |                                 |
//                         |                |    renamed <--finish: rename----+
//                         v                v                                 |
//                       inactive <---- abandon (or the destructor) ----------+
//
//   found:   the target's folder is open; the only file begin may have
//            created is a missing target, empty, when asked to (the page)
//   open:    the temporary file is open, with or without a name
//   closed:  the temporary file is closed, complete and named
//   renamed: the temporary file is the target now; only the folder is open.
//            A failing flush of the folder is reported from here, with the
//            new content already in place.
//
// From the start of the rename until finish returns, no platform call
// notices a break (HeldBreaks): a break then leaves the new content, and
// is noticed at the next call after it, as by a second replacement.
//
// Abandoning releases whatever the state holds and removes a named temporary
// file, so the target keeps its old content (or stays absent) on every way
// out before the rename. Only a kill can leave a temporary file, in the
// instant between its naming and its rename (or, where files cannot be
// unnamed, from its creation on): begin removes every such file that it
// finds in the target's folder before it creates its own, but none that a
// live run holds, another process or this one (the temporary file's hold
// keeps it from its close to its rename). Where the system keeps no hold
// (Windows), a closed temporary file looks like a killed run's, so a
// replacement is committed before another begins in its folder: several
// files go through a ReplacementSet (platform/replacement_set.h), one at a
// time.
struct Replacement {
  enum State { kInactive, kFound, kOpen, kClosed, kRenamed };
  // The platform call under way, so that a failure can be said in words.
  enum Step {
    kFinding,
    kCheckingFolder,
    kCreatingTarget,
    kCreatingTemporary,
    kWriting,
    kFlushing,
    kSettingOwner,
    kSettingMode,
    kNaming,
    kClosing,
    kRenaming,
    kFlushingFolder,
  };

  explicit Replacement(Platform& platform) : platform(platform) {}
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement();

  Platform& platform;
  State state = kInactive;
  Step step = kFinding;
  ReplaceTarget target;
  TemporaryFile temporary;
};

// What becomes of a target that is not there: it is made when the file is
// put in place, made empty at once (as a run makes its page before it reads
// a result file), or, for a set's member, not made at all: a file written
// only where the organiser has put one (or a link) to write through.
enum class MissingTarget { kLeaveMissing, kCreateEmpty, kOnlyWhereItStands };

// Finds the target and makes sure that a file can be created beside it,
// creating nothing: the first half of beginReplacement, and all of the
// check that asks whether a replacement could be made.
Error findReplacement(Replacement& replacement, const char* path);

// findReplacement, and then creates the target empty when it is missing
// and asked to, as a run makes its page before it reads a result file.
Error findOrCreateTarget(Replacement& replacement, const char* path, MissingTarget missing);

// Finds the target, creates it empty when it is missing and asked to,
// removes the temporary files a killed run left beside it, and creates its
// own there.
Error beginReplacement(Replacement& replacement, const char* path, MissingTarget missing);

// Writes data into the temporary file and puts it in the target's place:
// completeReplacement, then commitReplacement.
Error finishReplacement(Replacement& replacement, const char* data, std::size_t size);

// Writes data into the temporary file, flushes it, gives it the target's
// owner and mode, names and closes it: every step that can fail for want
// of room or rights, before the rename.
Error completeReplacement(Replacement& replacement, const char* data, std::size_t size);

// Renames the closed temporary file over the target, and flushes the folder.
Error commitReplacement(Replacement& replacement);

void abandonReplacement(Replacement& replacement);

// The name of every file a replacement makes beside its target: the
// prefix, six random letters and digits, and a suffix that is never
// ".txt", so that the result scan cannot take one for a participant.
constexpr std::string_view kTemporaryPrefix = ".scoreboard-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr unsigned kMostNameAttempts = 100;

// Whether a file of that name is a replacement's temporary file, of the
// form makeTemporaryName gives, as a killed run can leave behind: the only
// files a run ever removes that it did not make itself.
bool isTemporaryName(std::string_view name);

// Whether a file of that name is any a replacement makes beside its target:
// a temporary file, or (on Windows) the old file put aside for a moment.
constexpr bool isReplacementName(std::string_view name) {
  return name.starts_with(kTemporaryPrefix);
}

// A fresh temporary name from the bits of a system's random source.
void makeTemporaryName(uint64_t bits, EntryName* name);

// Tries fresh names until create(name) takes one (returns kSuccess), or
// fails for another reason than the name being taken already (an Error
// whose system code is nameTaken), or kMostNameAttempts have been tried;
// returns create's last Error. Names no other process is likely to pick at
// the same moment, from random(): each system supplies its own source.
template <typename Random, typename Create>
Error withFreshName(EntryName* name, int nameTaken, Random random, Create create) {
  for (unsigned attempt = 0;; ++attempt) {
    makeTemporaryName(random() ^ attempt, name);
    Error error = create(static_cast<const EntryName&>(*name));
    if (!failed(error) || error.systemError != nameTaken || attempt == kMostNameAttempts)
      return error;
  }
}
