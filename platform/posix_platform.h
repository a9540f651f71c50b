#pragma once

#include "platform/platform.h"

// The platform on Linux. One directory search at a time, which is all a run
// needs. Its calls live in four files, one concern each: reading and listing
// (posix_platform.cpp), the walk of paths and their links (posix_walk.cpp),
// the replacement's files (posix_replace.cpp) and breaks (posix_signals.cpp).
class PosixPlatform : public Platform {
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
  // The old system noticed Ctrl-C during its own calls; so do we, at the
  // start of each (at the end of a close, which releases first), until the
  // page's rename has begun: from then on a break changes nothing, so that
  // status 255 always means the old page.
  void endRunOnCtrlC() const;

  bool renameBegun_ = false;
  // The directory records of the open search that nextEntry has not handed out yet.
  alignas(8) unsigned char entries_[8192];
  std::size_t entriesLength_ = 0;
  std::size_t entriesPosition_ = 0;
};

// SIGINT, SIGTERM, SIGHUP and every other signal whose default is to end the
// process, bar the crash signals, become the Ctrl-C that ends the run at its
// next platform call; SIGQUIT becomes the Ctrl-Break the run shows at its
// end. SIGXFSZ and SIGPIPE are ignored. A signal the parent told us to
// ignore stays ignored.
void installBreakHandlers();
