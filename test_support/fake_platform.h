#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

struct FakeFile {
  enum Kind { kRegular, kDirectory, kSpecial };  // kSpecial: a FIFO, socket or device
  std::string content;
  unsigned mode = 0644;
  unsigned owner = 0;
  Kind kind = kRegular;
  // When its name was made, which is the order a folder lists its names in.
  uint64_t named = 0;
};

// An in-memory working folder, the folders in it and its parent, for
// driving whole runs in tests; faults come from a FaultyPlatform around it
// (test_support/faulty_platform.h). It has no symbolic links; a file
// created in it gets 0644, as under the usual umask, and the owner 0; a
// temporary file has no name until it is given one, as the kernel's
// unnamed files, unless namedTemporaries is set. Like the real platform, a
// close releases its handle before anything else, and a new handle takes
// the lowest number free, as a descriptor does.
class FakePlatform : public Platform {
 public:
  // By path, as ninja's VirtualFileSystem keeps them: a working-folder file
  // by its bare name, the parent's as "../name", a folder's below as
  // "folder/name". A folder is there when a path runs through it, or is a
  // kDirectory entry itself. A folder lists its names in the order they
  // were made, as a file system lists a new name after the old ones.
  std::map<std::string, FakeFile> files;
  bool namedTemporaries = false;
  bool folderWritable = true;  // whether files can be created in any folder
  std::size_t readLimit = static_cast<std::size_t>(-1);  // bytes one read may return
  std::string standardInput;                             // read as the file "/standard input"
  std::string console;
  std::string diagnostics;
  // The breaks that have arrived, as a system's handlers would note them.
  bool ctrlC = false;
  bool ctrlBreak = false;

  // A new file, or new content for the file at that path.
  void addFile(const std::string& path, const std::string& content, unsigned mode = 0644);
  // A folder, empty until a file is added in it.
  void addFolder(const std::string& path);
  // The file at from, moved to to with its name made now.
  void moveFile(const std::string& from, const std::string& to);
  FakeFile* find(const std::string& path);
  std::optional<std::string> contentOf(const std::string& path);
  // Every file's content by its path, to see what a run changed.
  std::map<std::string, std::string> contents() const;
  // A folder's names, the folders in it included, in the order it lists them.
  std::vector<std::string> names(std::string_view folder = ".") const;
  // The paths of temporary files in any folder, which a run must never leave.
  std::vector<std::string> temporaryFiles() const;
  int openHandles() const;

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

  struct FakeHandle {
    std::string name;  // the file's path, or the folder's for a search or a folder
    std::size_t position = 0;
    bool open = false;
  };
  FakeHandle* handle(Handle file);
  Handle addHandle(const std::string& name);
  bool isOpen(const std::string& path) const;
  bool folderThere(const std::string& folder) const;
  // The path of name in the folder of the target, whose handle names it.
  std::string pathIn(const ReplaceTarget& target, std::string_view name) const;
  Error freshTemporaryName(const ReplaceTarget& target, EntryName* name);

  std::vector<FakeHandle> handles_;
  std::vector<std::string> searchNames_;
  std::size_t searchPosition_ = 0;
  uint64_t temporaryCount_ = 0;
  uint64_t namesMade_ = 0;
};
