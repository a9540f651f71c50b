#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

struct FakeFile {
  enum Kind { kRegular, kDirectory, kSpecial };  // kSpecial: a FIFO, socket or device
  std::string content;
  unsigned mode = 0644;
  unsigned owner = 0;
  Kind kind = kRegular;
};

// An in-memory working folder and its parent, for driving whole runs in
// tests; faults come from a FaultyPlatform around it (test_support/faulty_platform.h).
// It has no symbolic links; a file created in it gets 0644, as under the
// usual umask, and the owner 0; a temporary file has no name until it is
// given one, as the kernel's unnamed files, unless namedTemporaries is set.
// Like the real platform, a close releases its handle before anything else,
// and a new handle takes the lowest number free, as a descriptor does.
class FakePlatform : public Platform {
 public:
  // In the order the folder lists them. Working-folder files by bare name,
  // the parent's as "../name", a folder's in the working folder as "folder/name" (a
  // folder is there when it holds a file, or is a kDirectory entry itself).
  std::vector<std::pair<std::string, FakeFile>> files;
  bool namedTemporaries = false;
  bool folderWritable = true;  // whether files can be created in the working folder
  std::size_t readLimit = static_cast<std::size_t>(-1);  // bytes one read may return
  std::string standardInput;                             // read as the file "/standard input"
  std::string console;
  std::string diagnostics;
  // The breaks that have arrived, as a system's handlers would note them.
  bool ctrlC = false;
  bool ctrlBreak = false;

  void addFile(const std::string& name, const std::string& content, unsigned mode = 0644);
  FakeFile* find(const std::string& name);
  std::optional<std::string> contentOf(const std::string& name);
  std::vector<std::string> workingFolderNames() const;
  // The working folder's names of temporary files, which a run must never leave.
  std::vector<std::string> temporaryFiles() const;
  int openHandles() const;

  void release(Handle handle) override;
  void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) override;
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

  struct FakeHandle {
    std::string name;  // of the file, or "." for a search or a folder
    std::size_t position = 0;
    bool open = false;
  };
  FakeHandle* handle(Handle file);
  Handle addHandle(const std::string& name);
  void remove(const std::string& name);
  bool folderThere(std::string_view folder);
  Error freshTemporaryName(EntryName* name);

  std::vector<FakeHandle> handles_;
  std::vector<std::string> searchNames_;
  std::size_t searchPosition_ = 0;
  std::string searchFolder_;  // the folder the search reads
  uint64_t temporaryCount_ = 0;
  std::size_t lastFound_ = 0;  // where find() looks first
};
