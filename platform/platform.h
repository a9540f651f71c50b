#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "base/text.h"

// Thrown by a platform call that notices a Ctrl-C: like the old system, the
// platform ends the run itself, so no caller can mistake a break for a failure
// it is allowed to tolerate. Every resource a run opens has an owner (see
// platform/owners.h and platform/replacement.h), so the unwinding releases it.
struct KeyboardBreak {};

// A file, a search or a folder: a descriptor on Linux, a handle on Windows.
using Handle = std::intptr_t;

// One name from a folder read, NUL-terminated: Linux's NAME_MAX is 255
// bytes, Windows' 255 UTF-16 units, which UTF-8 writes in up to 765.
struct EntryName {
  char bytes[768];
  std::size_t length;
};

// The file that a replacement takes the place of, after any symbolic links:
// the folder that really holds it, open, and its name there.
struct ReplaceTarget {
  Handle folder;
  EntryName name;
  bool exists;
  // The path names something: the file, or a symbolic link to it (one to a
  // file not made yet included).
  bool named;
  // Of the existing file: its permission bits, its owner and its group.
  unsigned mode;
  unsigned owner;
  unsigned group;
  // Which folder it is, for the words when creating files in it fails.
  FailedPart folderPart;
};

// The new content's file, in the target's folder until it is renamed over it.
// Where the file system allows, it has no name until just before the rename
// (name.length == 0), so that a killed run leaves nothing behind. Once it is
// named, hold is a second handle of it where the system needs one, kept
// from the close before the rename until the file is renamed or removed,
// so that another run in its folder does not take it for a killed run's
// (on Linux, it keeps the file's lock); kNoHold otherwise.
constexpr std::intptr_t kNoHold = -1;
struct TemporaryFile {
  Handle file;
  EntryName name;
  Handle hold = kNoHold;
};

// A user account, by number and, where the system has one for it, by name.
struct UserAccount {
  unsigned id;
  Text<32> name;
};

// Who owns what on the way to a file, for the words of a stop that a
// permission or the link rule made: plain facts, nothing to act on.
struct PathOwners {
  bool known;          // false where the system tells nothing (Windows, the fake)
  UserAccount user;    // whom the process runs as
  bool reached;        // whether a walk that follows every link got to the end
  bool throughLinks;   // whether it followed a symbolic link on the way
  Text<4096> leadsTo;  // where it ended, as an absolute path
  bool exists;         // whether a file is there
  UserAccount owner;   // of that file
  Text<4096> folder;   // the folder that holds it, as an absolute path; empty if unknown
  UserAccount folderOwner;
  bool linkRefused;       // whether the link rule refuses a link on the way
  UserAccount linkOwner;  // of the first such link
  // The folder that link stands in, when it is refused for where it stands;
  // empty otherwise.
  Text<4096> linkFolder;
  UserAccount linkFolderOwner;
  // Where a walk that was not reached stopped: a folder on the way that the
  // user may not pass through, as an absolute path; empty if unknown.
  Text<4096> blockedBy;
  UserAccount blockedByOwner;
};

// The breaks that have arrived so far, as a platform's system delivered them.
struct Breaks {
  bool ctrlC;
  bool ctrlBreak;
};

// Every operating-system service the tools use. Abstract so it can be mocked
// out for tests. Each call returns an Error (kSuccess when it worked) and
// never acts on a failure itself: the subsystem that asked decides to stop.
// Paths are relative to the working folder.
//
// The old system noticed Ctrl-C during its own calls; so does every call
// here that can fail, at its start (at the end of a close, which releases
// first), by the one rule of endRunOnCtrlC. Each platform only makes the
// calls (the do... functions) and says what breaks arrived (breaks()).
class Platform {
 public:
  Platform() = default;
  // A copy of a wrapper would be a second wrapper of the same platform.
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // A regular file only: anything else is access denied, and no other kind
  // of file is ever opened. Every symbolic link on the way is followed only
  // when it belongs to the user running the tool or to the owner of what it
  // leads to, so that whoever may write a folder cannot reach past it.
  Error openForReading(const char* path, Handle* file) {
    endRunOnCtrlC();
    return doOpenForReading(path, file);
  }
  // Standard input, as a file of its own: closing it leaves standard input open.
  Error openStandardInput(Handle* file) {
    endRunOnCtrlC();
    return doOpenStandardInput(file);
  }
  // Reads up to capacity bytes; *got == 0 means the end of the file.
  Error read(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) {
    endRunOnCtrlC();
    return doRead(file, buffer, capacity, got);
  }
  // Moves the file's position past a hole of a sparse file, whose bytes would
  // all read as zeros; nothing where the position is not in a hole.
  Error skipHole(Handle file) {
    endRunOnCtrlC();
    return doSkipHole(file);
  }
  // The handle is released even when the close reports a failure, and
  // before the close notices a break, so that no handle outlives its owner,
  // which gave it up when it asked for the close.
  Error close(Handle file) {
    Error error = doClose(file);
    endRunOnCtrlC();
    return error;
  }

  // Reads the entries of folder ("." for the working folder), every kind
  // and hidden ones included, in the order the file system keeps them. A
  // folder other than the working folder is reached by the rule of
  // openForReading, and must be a folder.
  Error openSearch(const char* folder, Handle* search) {
    endRunOnCtrlC();
    return doOpenSearch(folder, search);
  }
  // *found == false at the end of the entries; a failing read is an error.
  Error nextEntry(Handle search, EntryName* name, bool* found) {
    endRunOnCtrlC();
    return doNextEntry(search, name, found);
  }
  // Opens for reading, by the rule of openForReading, the entry name that
  // search gave, in the folder it reads: the folder as the search reached
  // it, walked once for all its entries rather than again for each.
  Error openEntry(Handle search, const EntryName& name, Handle* file) {
    endRunOnCtrlC();
    return doOpenEntry(search, name, file);
  }

  // Finds the file at path that a replacement would take the place of, and
  // opens its folder. Refuses anything but a regular file this process may
  // write and that has a write bit; follows symbolic links by the rule of
  // openForReading; a missing file is no failure (target->exists is false).
  // Creates nothing.
  Error findReplaceTarget(const char* path, ReplaceTarget* target) {
    endRunOnCtrlC();
    return doFindReplaceTarget(path, target);
  }
  // Creates the missing target, empty, with the permissions creating a file gives.
  Error createTarget(ReplaceTarget* target) {
    endRunOnCtrlC();
    return doCreateTarget(target);
  }
  // Whether this process may create files in the target's folder, as a
  // replacement must; creates nothing.
  Error checkCanCreate(const ReplaceTarget& target) {
    endRunOnCtrlC();
    return doCheckCanCreate(target);
  }
  // A new, empty file in the target's folder, open for writing. Its name
  // never ends in ".txt", so the result scan cannot mistake it for a
  // participant.
  Error createTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
    endRunOnCtrlC();
    return doCreateTemporary(target, temporary);
  }
  // All bytes or an error; a disk that takes fewer is kShortWrite.
  Error write(Handle file, const char* data, std::size_t size) {
    endRunOnCtrlC();
    return doWrite(file, data, size);
  }
  Error sync(Handle file) {
    endRunOnCtrlC();
    return doSync(file);
  }
  Error setOwner(Handle file, unsigned owner, unsigned group) {
    endRunOnCtrlC();
    return doSetOwner(file, owner, group);
  }
  Error setMode(Handle file, unsigned mode) {
    endRunOnCtrlC();
    return doSetMode(file, mode);
  }
  // Gives an unnamed temporary file its name in the target's folder.
  Error nameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) {
    endRunOnCtrlC();
    return doNameTemporary(temporary, target);
  }
  // Renames the closed temporary file over the target.
  Error moveOver(const TemporaryFile& temporary, const ReplaceTarget& target) {
    endRunOnCtrlC();
    return doMoveOver(temporary, target);
  }
  // Flushes the folder, so that the rename survives a crash of the machine.
  // A file system that cannot flush a folder is no failure.
  Error syncFolder(Handle folder) {
    endRunOnCtrlC();
    return doSyncFolder(folder);
  }

  // Cleanup after a stop: these never fail and never notice a break.
  virtual void release(Handle handle) = 0;  // a file, a search or a folder
  virtual void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) = 0;
  // Removes from the target's folder every temporary file that a killed run
  // left there: each regular file of a temporary file's name
  // (isTemporaryName) that no live run holds, as a live run holds its own
  // until it closes it just before the rename. Nothing else, and never
  // through a link.
  virtual void removeLeftTemporaries(const ReplaceTarget& target) = 0;
  virtual void writeConsole(std::string_view text) = 0;
  // Standard error, for words to people.
  virtual void writeDiagnostic(std::string_view text) = 0;

  // Who owns what on the way to path, following every link and judging
  // none; never fails and never notices a break. After a call that refused
  // path, or was denied it, what that call's own walk met, so that the words
  // tell of what was refused even when the path has changed since.
  virtual void describeOwners(const char* path, PathOwners* owners) = 0;

  // What breaks have arrived since the process started.
  virtual Breaks breaks() = 0;
  // A Ctrl-Break was pressed at some point; the run only looks at its end.
  bool ctrlBreakPressed() { return breaks().ctrlBreak; }

 protected:
  virtual Error doOpenForReading(const char* path, Handle* file) = 0;
  virtual Error doOpenStandardInput(Handle* file) = 0;
  virtual Error doRead(Handle file, unsigned char* buffer, std::size_t capacity,
                       std::size_t* got) = 0;
  virtual Error doSkipHole(Handle file) = 0;
  virtual Error doClose(Handle file) = 0;
  virtual Error doOpenSearch(const char* folder, Handle* search) = 0;
  virtual Error doNextEntry(Handle search, EntryName* name, bool* found) = 0;
  virtual Error doOpenEntry(Handle search, const EntryName& name, Handle* file) = 0;
  virtual Error doFindReplaceTarget(const char* path, ReplaceTarget* target) = 0;
  virtual Error doCreateTarget(ReplaceTarget* target) = 0;
  virtual Error doCheckCanCreate(const ReplaceTarget& target) = 0;
  virtual Error doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) = 0;
  virtual Error doWrite(Handle file, const char* data, std::size_t size) = 0;
  virtual Error doSync(Handle file) = 0;
  virtual Error doSetOwner(Handle file, unsigned owner, unsigned group) = 0;
  virtual Error doSetMode(Handle file, unsigned mode) = 0;
  virtual Error doNameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) = 0;
  virtual Error doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) = 0;
  virtual Error doSyncFolder(Handle folder) = 0;

  // The break rule, once: a Ctrl-C that has arrived ends the run here, by
  // a KeyboardBreak, unless a replacement has begun its rename and holds
  // breaks (platform/held_breaks.h).
  void endRunOnCtrlC() {
    if (!innermost().breaksHeld_ && breaks().ctrlC) throw KeyboardBreak{};
  }

  // The platform at the bottom of a chain of wrappers, which keeps whether
  // breaks are held for the whole chain, so that breaks held through any
  // of them are held through all.
  virtual Platform& innermost() { return *this; }

 private:
  friend class HeldBreaks;
  friend class PlatformWrapper;

  bool breaksHeld_ = false;
};
