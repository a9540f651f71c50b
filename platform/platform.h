#pragma once

#include <cstddef>
#include <string_view>

// Thrown by a platform call that notices a Ctrl-C: like the old system, the
// platform ends the run itself, so no caller can mistake a break for a failure
// it is allowed to tolerate.
struct KeyboardBreak {};

using Handle = int;

constexpr std::size_t kPathCapacity = 4096;  // PATH_MAX, with its NUL

// One name from a directory read, NUL-terminated (NAME_MAX is 255).
struct EntryName {
  char bytes[256];
  std::size_t length;
};

// Where a file to be replaced really lives, and the permission bits its
// replacement gets.
struct ReplaceTarget {
  char path[kPathCapacity];
  unsigned mode;
  bool created;  // the call created the file, which was not there before
};

// Every operating-system service the run uses. Abstract so it can be mocked out
// for tests. Each call returns a DOS error number (kDosOk on success) and never
// acts on a failure itself: the subsystem that asked decides to stop.
class Platform {
 public:
  virtual ~Platform() = default;

  // A regular file only: anything else is access denied. Never blocks.
  virtual int openForReading(const char* path, Handle* file) = 0;
  // Reads up to capacity bytes; *got == 0 means the end of the file.
  virtual int read(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) = 0;
  virtual int close(Handle file) = 0;

  // Reads the working directory's entries, every kind and hidden ones included,
  // in the order the file system keeps them.
  virtual int openSearch(Handle* search) = 0;
  // *found == false at the end of the entries; a failing read is an error.
  virtual int nextEntry(Handle search, EntryName* name, bool* found) = 0;
  virtual void closeSearch(Handle search) = 0;

  // Makes sure the file at path can be replaced: creates it empty if missing,
  // never truncates it, refuses anything but a regular file with a write bit,
  // and resolves a symbolic link to the file it names.
  virtual int prepareReplacement(const char* path, ReplaceTarget* target) = 0;
  // Creates a new file in the directory of path for writing; its name never
  // ends in ".txt", so the result scan cannot mistake it for a participant.
  virtual int createTemporaryBeside(const char* path, char (&temporaryPath)[kPathCapacity],
                                    Handle* file) = 0;
  // All bytes or an error; a disk that takes fewer is kDosShortWrite.
  virtual int write(Handle file, const char* data, std::size_t size) = 0;
  virtual int sync(Handle file) = 0;
  virtual int setMode(Handle file, unsigned mode) = 0;
  virtual int rename(const char* from, const char* to) = 0;

  // Cleanup after a stop: these never fail the run and never notice a break.
  virtual void discardFile(Handle file) = 0;
  virtual void remove(const char* path) = 0;
  virtual void writeConsole(std::string_view text) = 0;
  // Standard error, for the messages of the directory tool.
  virtual void writeDiagnostic(std::string_view text) = 0;

  // A Ctrl-Break was pressed at some point; the run only looks at its end.
  virtual bool ctrlBreakPressed() = 0;
};
