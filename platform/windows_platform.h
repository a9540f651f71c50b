#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/platform.h"

// The platform on Windows, with the wide-character Win32 calls; paths and
// names are UTF-8 above it. One directory search and one replacement at a
// time, which is all a run needs. Reading, listing and breaks live in
// windows_platform.cpp, the replacement's files in windows_replace.cpp.
class WindowsPlatform : public Platform {
 public:
  Error openForReading(const char* path, Handle* file) override;
  Error openStandardInput(Handle* file) override;
  Error read(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) override;
  Error skipHole(Handle file) override;
  Error close(Handle file) override;
  Error openSearch(Handle* search) override;
  Error nextEntry(Handle search, EntryName* name, bool* found) override;
  Error findReplaceTarget(const char* path, ReplaceTarget* target) override;
  Error checkCanCreate(const ReplaceTarget& target) override;
  Error createTarget(ReplaceTarget* target) override;
  Error createTemporary(const ReplaceTarget& target, TemporaryFile* temporary) override;
  Error write(Handle file, const char* data, std::size_t size) override;
  Error sync(Handle file) override;
  Error setOwner(Handle file, unsigned owner, unsigned group) override;
  Error setMode(Handle file, unsigned mode) override;
  Error nameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) override;
  Error moveOver(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  Error syncFolder(Handle folder) override;
  void release(Handle handle) override;
  void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  void writeConsole(std::string_view text) override;
  void writeDiagnostic(std::string_view text) override;
  bool ctrlBreakPressed() override;

 private:
  // As on Linux: a Ctrl-C is noticed at the start of each call (at the end
  // of a close), until the page's rename has begun.
  void endRunOnCtrlC() const;
  // The full path of name in the target's folder, into out.
  bool inFolder(std::string_view name, wchar_t* out) const;

  bool renameBegun_ = false;
  HANDLE search_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found_;
  bool foundWaiting_ = false;  // found_ holds an entry nextEntry has not handed out
  // The target's folder, with a backslash at its end.
  wchar_t folder_[32768];
};

// What a Win32 file's attributes say it is, for a file the tool would read
// or replace: a refusal, or kNotRefused for a plain file.
Refusal refusalOfAttributes(DWORD attributes);

// The console's control handler: Ctrl-C, a console closed, a log-off or a
// shutdown end the run as a Ctrl-C does; Ctrl-Break is noted for the end.
BOOL WINAPI onConsoleEvent(DWORD event);

// Installs the handler, and has device failures answered without asking.
// A parent that disabled Ctrl-C (it is inherited) keeps it disabled.
void installBreakHandlers();
