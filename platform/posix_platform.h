#pragma once

#include "platform/platform.h"
#include "platform/posix_walk.h"

// The platform on Linux. One folder search at a time, which is all a run
// needs. Its calls live in five files, one concern each: reading and listing
// (posix_platform.cpp), the walk of paths and their links (posix_walk.cpp),
// the replacement's files (posix_replace.cpp), who owns what on a path
// (posix_owners.cpp) and breaks (posix_signals.cpp).
class PosixPlatform : public Platform {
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

  // What the walk of a call that was refused its file met, for describeOwners:
  // one for the reading calls and one for the replacement's, whose stops a
  // program may say after the other's calls.
  struct KeptWalk {
    bool kept = false;
    unsigned order = 0;  // which was kept last
    Text<4096> path;
    PathOwners owners;
    WalkReport report;  // of the last walk, for keepWalked
  };
  // Walks path by the link rule; a walk that refuses keeps what it met in kept.
  // From another folder than the working folder, the walk takes step, the
  // name in it, and path names it for the words.
  Error walkKeeping(const char* path, IfMissing missing, Walked* walked, KeptWalk& kept,
                    const WalkFrom& from = {}, const char* step = nullptr);
  // Opens the regular file the walk of path reached, and releases the walk.
  Error openWalked(const char* path, Walked& walked, Handle* file);
  // Keeps what the last walk met, after the call was denied the file it reached.
  void keepWalked(const char* path, const Walked& walked, KeptWalk& kept);
  KeptWalk keptRead_;
  KeptWalk keptReplace_;
  unsigned keptOrder_ = 0;

  // The directory records of the open search that nextEntry has not handed out yet.
  alignas(8) unsigned char entries_[8192];
  std::size_t entriesLength_ = 0;
  std::size_t entriesPosition_ = 0;
  // Which folder the open search reads, for the words about a failure in
  // it: its path (empty for the working folder), and an entry's path in it.
  FailedPart searchPart_ = kTheWorkingFolder;
  Text<4096> searchFolder_{};
  char entryPath_[4096 + sizeof(EntryName::bytes) + 2];
};

// SIGINT, SIGTERM, SIGHUP and every other signal whose default is to end the
// process, bar the crash signals, become the Ctrl-C that ends the run at its
// next platform call; SIGQUIT becomes the Ctrl-Break the run shows at its
// end. SIGXFSZ and SIGPIPE are ignored. A signal the parent told us to
// ignore stays ignored.
void installBreakHandlers();
