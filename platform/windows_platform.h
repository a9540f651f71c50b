#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <map>
#include <string>

#include "platform/platform.h"

// The platform on Windows, with the wide-character Win32 calls; paths and
// names are UTF-8 above it. One folder search at a time, which is all a
// run needs, and any number of replacements at once, in one folder or
// several. Reading, listing and breaks live in windows_platform.cpp, the
// replacement's files in windows_replace.cpp.
class WindowsPlatform : public Platform {
 public:
  void release(Handle handle) override;
  void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  void removeLeftTemporaries(const ReplaceTarget& target) override;
  void writeConsole(std::string_view text) override;
  void writeDiagnostic(std::string_view text) override;
  void describeOwners(const char* path, PathOwners* owners) override;
  Breaks breaks() override;

 private:
  Error doOpenForReading(const char* path, Handle* file) override;
  Error doOpenStandardInput(Handle* file) override;
  Error doRead(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) override;
  Error doSkipHole(Handle file) override;
  Error doClose(Handle file) override;
  Error doOpenSearch(const char* folder, Handle* search) override;
  Error doNextEntry(Handle search, EntryName* name, bool* found) override;
  Error doOpenEntry(Handle search, const EntryName& name, Handle* file) override;
  Error doFindReplaceTarget(const char* path, ReplaceTarget* target) override;
  Error doCheckCanCreate(const ReplaceTarget& target) override;
  Error doCreateTarget(ReplaceTarget* target) override;
  Error doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) override;
  Error doWrite(Handle file, const char* data, std::size_t size) override;
  Error doSync(Handle file) override;
  Error doSetOwner(Handle file, unsigned owner, unsigned group) override;
  Error doSetMode(Handle file, unsigned mode) override;
  Error doNameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) override;
  Error doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  Error doSyncFolder(Handle folder) override;

  // The full path of name in the target's folder, into out.
  bool inFolder(const ReplaceTarget& target, std::string_view name, wchar_t* out) const;

  HANDLE search_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found_;
  bool foundWaiting_ = false;  // found_ holds an entry nextEntry has not handed out
  std::string searchFolder_;   // the folder the search reads, as it was given
  // Each open target's folder by its handle, with a backslash at its end,
  // until the handle is released.
  std::map<Handle, std::wstring> folders_;
};

// What a Win32 file's attributes say it is, for a file the tool would read
// or replace: a refusal, or kNotRefused for a plain file.
Refusal refusalOfAttributes(DWORD attributes);

// After ReplaceFileW failed with code: puts the old file back from the
// backup name where the failure left it there, and removes the backup where
// the old file is still in place; never removes the old file's only copy.
void recoverFromFailedReplace(DWORD code, const wchar_t* to, const wchar_t* backup);

// The console's control handler: Ctrl-C, a console closed, a log-off or a
// shutdown end the run as a Ctrl-C does; Ctrl-Break is noted for the end.
BOOL WINAPI onConsoleEvent(DWORD event);

// Installs the handler, and has device failures answered without asking.
// A parent that disabled Ctrl-C (it is inherited) keeps it disabled.
void installBreakHandlers();

// The run has ended, as the process's exit says: a closing console's
// handler, which keeps the process alive until then, returns.
void signalRunEnded();
