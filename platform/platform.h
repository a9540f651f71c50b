#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.h"

// Thrown by a platform call that notices a Ctrl-C: like the old system, the
// platform ends the run itself, so no caller can mistake a break for a failure
// it is allowed to tolerate. Every resource a run opens has an owner (see
// platform/owners.h and platform/replacement.h), so the unwinding releases it.
struct KeyboardBreak {};

// A file, a search or a folder: a descriptor on Linux, a handle on Windows.
using Handle = std::intptr_t;

// One name from a directory read, NUL-terminated: Linux's NAME_MAX is 255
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
  // Of the existing file: its permission bits, its owner and its group.
  unsigned mode;
  unsigned owner;
  unsigned group;
  // Which folder it is, for the words when creating files in it fails.
  FailedPart folderPart;
};

// The new content's file, in the target's folder until it is renamed over it.
// Where the file system allows, it has no name until just before the rename
// (name.length == 0), so that a killed run leaves nothing behind.
struct TemporaryFile {
  Handle file;
  EntryName name;
};

// Every operating-system service the tools use. Abstract so it can be mocked
// out for tests. Each call returns an Error (kSuccess when it worked) and
// never acts on a failure itself: the subsystem that asked decides to stop.
// Paths are relative to the working directory.
class Platform {
 public:
  virtual ~Platform() = default;

  // A regular file only: anything else is access denied, and no other kind
  // of file is ever opened. Every symbolic link on the way is followed only
  // when it belongs to the user running the tool or to the owner of what it
  // leads to, so that whoever may write a folder cannot reach past it.
  virtual Error openForReading(const char* path, Handle* file) = 0;
  // Standard input, as a file of its own: closing it leaves standard input open.
  virtual Error openStandardInput(Handle* file) = 0;
  // Reads up to capacity bytes; *got == 0 means the end of the file.
  virtual Error read(Handle file, unsigned char* buffer, std::size_t capacity,
                     std::size_t* got) = 0;
  // Moves the file's position past a hole of a sparse file, whose bytes would
  // all read as zeros; nothing where the position is not in a hole.
  virtual Error skipHole(Handle file) = 0;
  // The handle is released even when the close reports a failure, and
  // before the close notices a break.
  virtual Error close(Handle file) = 0;

  // Reads the working directory's entries, every kind and hidden ones
  // included, in the order the file system keeps them.
  virtual Error openSearch(Handle* search) = 0;
  // *found == false at the end of the entries; a failing read is an error.
  virtual Error nextEntry(Handle search, EntryName* name, bool* found) = 0;

  // Finds the file at path that a replacement would take the place of, and
  // opens its folder. Refuses anything but a regular file this process may
  // write and that has a write bit; follows symbolic links by the rule of
  // openForReading; a missing file is no failure (target->exists is false).
  // Creates nothing.
  virtual Error findReplaceTarget(const char* path, ReplaceTarget* target) = 0;
  // Creates the missing target, empty, with the permissions creating a file gives.
  virtual Error createTarget(ReplaceTarget* target) = 0;
  // Whether this process may create files in the target's folder, as a
  // replacement must; creates nothing.
  virtual Error checkCanCreate(const ReplaceTarget& target) = 0;
  // A new, empty file in the target's folder, open for writing. Its name
  // never ends in ".txt", so the result scan cannot mistake it for a
  // participant.
  virtual Error createTemporary(const ReplaceTarget& target, TemporaryFile* temporary) = 0;
  // All bytes or an error; a disk that takes fewer is kShortWrite.
  virtual Error write(Handle file, const char* data, std::size_t size) = 0;
  virtual Error sync(Handle file) = 0;
  virtual Error setOwner(Handle file, unsigned owner, unsigned group) = 0;
  virtual Error setMode(Handle file, unsigned mode) = 0;
  // Gives an unnamed temporary file its name in the target's folder.
  virtual Error nameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) = 0;
  // Renames the closed temporary file over the target. Once it has begun, no
  // platform call notices a break any more: a run that gets this far ends
  // with the new page.
  virtual Error moveOver(const TemporaryFile& temporary, const ReplaceTarget& target) = 0;
  // Flushes the folder, so that the rename survives a crash of the machine.
  // A file system that cannot flush a folder is no failure.
  virtual Error syncFolder(Handle folder) = 0;

  // Cleanup after a stop: these never fail and never notice a break.
  virtual void release(Handle handle) = 0;  // a file, a search or a folder
  virtual void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) = 0;
  virtual void writeConsole(std::string_view text) = 0;
  // Standard error, for words to people.
  virtual void writeDiagnostic(std::string_view text) = 0;

  // A Ctrl-Break was pressed at some point; the run only looks at its end.
  virtual bool ctrlBreakPressed() = 0;
};
