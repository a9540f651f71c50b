#include "test_support/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/replacement.h"
#include "platform/system_error.h"
#include "test_support/system_codes.h"

namespace {

// As the real platform refuses a file that is not a regular one.
Error refusalOf(const FakeFile& file) {
  return refused(file.kind == FakeFile::kDirectory ? kIsFolder : kIsSpecialFile);
}

void setName(const std::string& text, EntryName* name) {
  name->length = std::min(text.size(), sizeof name->bytes - 1);
  std::memcpy(name->bytes, text.data(), name->length);
  name->bytes[name->length] = '\0';
}

}  // namespace

void FakePlatform::addFile(const std::string& name, const std::string& content, unsigned mode) {
  FakeFile file;
  file.content = content;
  file.mode = mode;
  files.emplace_back(name, file);
}

// A run opens the files in the order they are listed and reads each to its
// end, so the search starts at the last file found: a contest of 32,767
// files costs no more than its files.
FakeFile* FakePlatform::find(const std::string& name) {
  for (std::size_t tried = 0; tried < files.size(); ++tried) {
    std::size_t at = (lastFound_ + tried) % files.size();
    if (files[at].first == name) {
      lastFound_ = at;
      return &files[at].second;
    }
  }
  return nullptr;
}

std::optional<std::string> FakePlatform::contentOf(const std::string& name) {
  FakeFile* file = find(name);
  if (file == nullptr) return std::nullopt;
  return file->content;
}

std::vector<std::string> FakePlatform::workingFolderNames() const {
  std::vector<std::string> names;
  for (const auto& entry : files) {
    if (entry.first.find('/') == std::string::npos) names.push_back(entry.first);
  }
  return names;
}

std::vector<std::string> FakePlatform::temporaryFiles() const {
  std::vector<std::string> names;
  for (const std::string& name : workingFolderNames()) {
    if (isTemporaryName(name)) names.push_back(name);
  }
  return names;
}

int FakePlatform::openHandles() const {
  return static_cast<int>(
      std::count_if(handles_.begin(), handles_.end(), [](const FakeHandle& h) { return h.open; }));
}

FakePlatform::FakeHandle* FakePlatform::handle(Handle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return nullptr;
  FakeHandle& open = handles_[static_cast<std::size_t>(file)];
  return open.open ? &open : nullptr;
}

Handle FakePlatform::addHandle(const std::string& name) {
  FakeHandle open;
  open.name = name;
  open.open = true;
  auto free =
      std::find_if(handles_.begin(), handles_.end(), [](const FakeHandle& h) { return !h.open; });
  if (free != handles_.end()) {
    *free = open;
    return static_cast<Handle>(free - handles_.begin());
  }
  handles_.push_back(open);
  return static_cast<Handle>(handles_.size() - 1);
}

void FakePlatform::remove(const std::string& name) {
  std::erase_if(files, [&](const auto& entry) { return entry.first == name; });
}

Error FakePlatform::doOpenForReading(const char* path, Handle* file) {
  FakeFile* found = find(path);
  if (found == nullptr) return systemError(systemCode(ENOENT));
  if (found->kind != FakeFile::kRegular) return refusalOf(*found);
  if ((found->mode & 0444) == 0) return systemError(systemCode(EACCES));
  *file = addHandle(path);
  return kSuccess;
}

Error FakePlatform::doOpenStandardInput(Handle* file) {
  constexpr char kName[] = "/standard input";
  if (find(kName) == nullptr) addFile(kName, "");
  find(kName)->content = standardInput;
  *file = addHandle(kName);
  return kSuccess;
}

Error FakePlatform::doRead(Handle file, unsigned char* buffer, std::size_t capacity,
                           std::size_t* got) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return systemError(systemCode(EBADF));
  const std::string& content = find(open->name)->content;
  std::size_t count = std::min({capacity, readLimit, content.size() - open->position});
  std::memcpy(buffer, content.data() + open->position, count);
  open->position += count;
  *got = count;
  return kSuccess;
}

Error FakePlatform::doSkipHole(Handle file) {
  return handle(file) == nullptr ? systemError(systemCode(EBADF)) : kSuccess;
}

Error FakePlatform::doClose(Handle file) {
  bool wasOpen = handle(file) != nullptr;
  release(file);  // Linux releases the descriptor even when the close fails
  return wasOpen ? kSuccess : systemError(systemCode(EBADF));
}

Error FakePlatform::doOpenSearch(const char* folder, Handle* search) {
  std::string name(folder);
  searchFolder_ = name;
  if (name == ".") {
    searchNames_ = workingFolderNames();
  } else {
    FakeFile* file = find(name);
    if (file != nullptr && file->kind != FakeFile::kDirectory)
      return systemError(systemCode(ENOTDIR));
    std::string prefix = name + "/";
    searchNames_.clear();
    for (const auto& entry : files) {
      std::string_view path = entry.first;
      if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string_view::npos)
        searchNames_.emplace_back(path.substr(prefix.size()));
    }
    if (file == nullptr && searchNames_.empty()) return systemError(systemCode(ENOENT));
  }
  searchPosition_ = 0;
  *search = addHandle(".");
  return kSuccess;
}

Error FakePlatform::doOpenEntry(Handle, const EntryName& name, Handle* file) {
  if (searchFolder_ == ".") return doOpenForReading(name.bytes, file);
  return doOpenForReading((searchFolder_ + "/").append(name.bytes).c_str(), file);
}

Error FakePlatform::doNextEntry(Handle, EntryName* name, bool* found) {
  *found = searchPosition_ < searchNames_.size();
  if (*found) setName(searchNames_[searchPosition_++], name);
  return kSuccess;
}

// A folder is there when it holds a file, or is a kDirectory entry itself;
// the parent always is.
bool FakePlatform::folderThere(std::string_view folder) {
  if (folder == "..") return true;
  FakeFile* entry = find(std::string(folder));
  if (entry != nullptr) return entry->kind == FakeFile::kDirectory;
  return std::any_of(files.begin(), files.end(), [&](const auto& file) {
    return file.first.size() > folder.size() && file.first.starts_with(folder) &&
           file.first[folder.size()] == '/';
  });
}

Error FakePlatform::doFindReplaceTarget(const char* path, ReplaceTarget* target) {
  // As a walk finds no file in a folder that is not there.
  std::string_view name(path);
  if (std::size_t slash = name.rfind('/');
      slash != std::string_view::npos && !folderThere(name.substr(0, slash)))
    return systemError(systemCode(ENOENT));
  FakeFile* file = find(path);
  if (file != nullptr && file->kind != FakeFile::kRegular) return refusalOf(*file);
  if (file != nullptr && (file->mode & 0222) == 0) return refused(kNoWriteBit);
  setName(path, &target->name);
  target->exists = file != nullptr;
  target->mode = file != nullptr ? file->mode : 0;
  target->owner = file != nullptr ? file->owner : 0;
  target->group = 0;
  target->folderPart = kTheWorkingFolder;
  target->folder = addHandle(".");
  return kSuccess;
}

Error FakePlatform::doCheckCanCreate(const ReplaceTarget&) {
  return folderWritable ? kSuccess : inPart(systemError(systemCode(EACCES)), kTheWorkingFolder);
}

Error FakePlatform::doCreateTarget(ReplaceTarget* target) {
  if (!folderWritable) return systemError(systemCode(EACCES));
  addFile(target->name.bytes, "", 0644);
  target->exists = true;
  target->mode = 0644;
  return kSuccess;
}

namespace {

// An unnamed file is kept under a name with a slash, which no listing shows.
constexpr std::string_view kUnnamed = "/unnamed-";

std::string unnamedFile(Handle file) { return std::string(kUnnamed) + std::to_string(file); }

}  // namespace

// A fresh name by the rule every platform names its temporary files by,
// from a counter, so that a run's names are the same each time.
Error FakePlatform::freshTemporaryName(EntryName* name) {
  return withFreshName(
      name, systemCode(EEXIST), [this] { return ++temporaryCount_; },
      [this](const EntryName& fresh) {
        return find(fresh.bytes) != nullptr ? systemError(systemCode(EEXIST)) : kSuccess;
      });
}

Error FakePlatform::doCreateTemporary(const ReplaceTarget&, TemporaryFile* temporary) {
  if (!folderWritable) return systemError(systemCode(EACCES));
  if (namedTemporaries) {
    if (Error error = freshTemporaryName(&temporary->name); failed(error)) return error;
    addFile(temporary->name.bytes, "", 0644);
    temporary->file = addHandle(temporary->name.bytes);
    return kSuccess;
  }
  temporary->file = addHandle("");
  FakeHandle& open = handles_[static_cast<std::size_t>(temporary->file)];
  open.name = unnamedFile(temporary->file);
  addFile(open.name, "", 0644);
  setName("", &temporary->name);
  return kSuccess;
}

Error FakePlatform::doNameTemporary(TemporaryFile* temporary, const ReplaceTarget&) {
  FakeHandle* open = handle(temporary->file);
  if (temporary->name.length > 0) return kSuccess;
  if (open == nullptr) return systemError(systemCode(EBADF));
  EntryName name;
  if (Error error = freshTemporaryName(&name); failed(error)) return error;
  for (auto& entry : files) {
    if (entry.first == open->name) entry.first = name.bytes;
  }
  open->name = name.bytes;
  temporary->name = name;
  return kSuccess;
}

Error FakePlatform::doWrite(Handle file, const char* data, std::size_t size) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return systemError(systemCode(EBADF));
  find(open->name)->content.append(data, size);
  return kSuccess;
}

Error FakePlatform::doSync(Handle file) {
  FakeHandle* open = handle(file);
  return open == nullptr ? systemError(systemCode(EBADF)) : kSuccess;
}

Error FakePlatform::doSetOwner(Handle file, unsigned owner, unsigned) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return systemError(systemCode(EBADF));
  find(open->name)->owner = owner;
  return kSuccess;
}

Error FakePlatform::doSetMode(Handle file, unsigned mode) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return systemError(systemCode(EBADF));
  find(open->name)->mode = mode;
  return kSuccess;
}

Error FakePlatform::doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) {
  FakeFile* from = find(temporary.name.bytes);
  if (from == nullptr) return systemError(systemCode(ENOENT));
  FakeFile moved = *from;
  remove(target.name.bytes);
  remove(temporary.name.bytes);
  files.emplace_back(target.name.bytes, moved);
  return kSuccess;
}

Error FakePlatform::doSyncFolder(Handle folder) {
  return handle(folder) == nullptr ? systemError(systemCode(EBADF)) : kSuccess;
}

void FakePlatform::release(Handle file) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return;
  open->open = false;
  if (open->name.starts_with(kUnnamed)) remove(open->name);  // gone with its last handle
}

void FakePlatform::removeTemporary(const TemporaryFile& temporary, const ReplaceTarget&) {
  remove(temporary.name.bytes);
}

void FakePlatform::writeConsole(std::string_view text) { console.append(text); }

void FakePlatform::writeDiagnostic(std::string_view text) { diagnostics.append(text); }

// No accounts in memory to tell of.
void FakePlatform::describeOwners(const char*, PathOwners* owners) { owners->known = false; }

Breaks FakePlatform::breaks() { return {ctrlC, ctrlBreak}; }
