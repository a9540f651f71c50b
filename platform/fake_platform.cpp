#include "platform/fake_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dos_error.h"

namespace {

int typicalError(Call call) {
  switch (call) {
    case Call::kOpenForReading:
      return kDosFileNotFound;
    case Call::kOpenSearch:
      return kDosPathNotFound;
    case Call::kPrepareReplacement:
    case Call::kCreateTemporary:
    case Call::kSetMode:
    case Call::kRename:
      return kDosAccessDenied;
    case Call::kWrite:
      return kDosShortWrite;
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace

void FakePlatform::addFile(const std::string& name, const std::string& content, unsigned mode) {
  FakeFile file;
  file.content = content;
  file.mode = mode;
  files.emplace_back(name, file);
}

FakeFile* FakePlatform::find(const std::string& name) {
  for (auto& [fileName, file] : files) {
    if (fileName == name) return &file;
  }
  return nullptr;
}

std::optional<std::string> FakePlatform::contentOf(const std::string& name) {
  FakeFile* file = find(name);
  if (file == nullptr) return std::nullopt;
  return file->content;
}

std::vector<std::string> FakePlatform::workingDirectoryNames() const {
  std::vector<std::string> names;
  for (const auto& entry : files) {
    if (entry.first.find('/') == std::string::npos) names.push_back(entry.first);
  }
  return names;
}

int FakePlatform::openHandles() const {
  return static_cast<int>(std::count_if(handles_.begin(), handles_.end(),
                                        [](const OpenFile& file) { return file.open; }));
}

int FakePlatform::injectedFault(Call call, const std::string& path) {
  ++calls;
  int ofKind = ++callsOfKind_[static_cast<int>(call)];
  int count = fault.call == Call::kAny ? calls : ofKind;
  if (fault.nth == 0 || count != fault.nth || (fault.call != Call::kAny && fault.call != call))
    return kDosOk;
  faultHit = call;
  faultPath = path;
  switch (fault.kind) {
    case Fault::kCtrlC:
      throw KeyboardBreak{};
    case Fault::kCtrlBreak:
      ctrlBreak_ = true;
      return kDosOk;
    case Fault::kError:
      break;
  }
  return fault.error != 0 ? fault.error : typicalError(call);
}

FakePlatform::OpenFile* FakePlatform::openFile(Handle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return nullptr;
  OpenFile& open = handles_[static_cast<std::size_t>(file)];
  return open.open ? &open : nullptr;
}

Handle FakePlatform::addHandle(const std::string& name) {
  OpenFile open;
  open.name = name;
  open.open = true;
  handles_.push_back(open);
  return static_cast<Handle>(handles_.size() - 1);
}

int FakePlatform::openForReading(const char* path, Handle* file) {
  if (int error = injectedFault(Call::kOpenForReading, path)) return error;
  FakeFile* found = find(path);
  if (found == nullptr) return kDosFileNotFound;
  if (!found->regular || (found->mode & 0444) == 0) return kDosAccessDenied;
  *file = addHandle(path);
  return kDosOk;
}

int FakePlatform::read(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) {
  OpenFile* open = openFile(file);
  if (int error = injectedFault(Call::kRead, open ? open->name : "")) return error;
  if (open == nullptr) return kDosGeneralFailure;
  const std::string& content = find(open->name)->content;
  std::size_t count = std::min({capacity, readLimit, content.size() - open->position});
  std::memcpy(buffer, content.data() + open->position, count);
  open->position += count;
  *got = count;
  return kDosOk;
}

int FakePlatform::close(Handle file) {
  OpenFile* open = openFile(file);
  if (open != nullptr) open->open = false;
  if (int error = injectedFault(Call::kClose, open ? open->name : "")) return error;
  return open == nullptr ? kDosGeneralFailure : kDosOk;
}

int FakePlatform::openSearch(Handle* search) {
  if (int error = injectedFault(Call::kOpenSearch, ".")) return error;
  searchNames_ = workingDirectoryNames();
  searchPosition_ = 0;
  *search = 0;
  return kDosOk;
}

int FakePlatform::nextEntry(Handle, EntryName* name, bool* found) {
  if (int error = injectedFault(Call::kNextEntry, ".")) return error;
  *found = searchPosition_ < searchNames_.size();
  if (!*found) return kDosOk;
  const std::string& next = searchNames_[searchPosition_++];
  name->length = std::min(next.size(), sizeof name->bytes - 1);
  std::memcpy(name->bytes, next.data(), name->length);
  name->bytes[name->length] = '\0';
  return kDosOk;
}

void FakePlatform::closeSearch(Handle) { searchNames_.clear(); }

int FakePlatform::prepareReplacement(const char* path, ReplaceTarget* target) {
  if (int error = injectedFault(Call::kPrepareReplacement, path)) return error;
  FakeFile* page = find(path);
  target->created = page == nullptr;
  if (page == nullptr) {
    addFile(path, "", 0644);
    page = find(path);
  }
  if (!page->regular || (page->mode & 0222) == 0) return kDosAccessDenied;
  std::snprintf(target->path, sizeof target->path, "%s", path);
  target->mode = page->mode;
  return kDosOk;
}

int FakePlatform::createTemporaryBeside(const char*, char (&temporaryPath)[kPathCapacity],
                                        Handle* file) {
  std::string name =
      std::string(".scoreboard-").append(std::to_string(++temporaryCount_)).append(".tmp");
  if (int error = injectedFault(Call::kCreateTemporary, name)) return error;
  addFile(name, "", 0600);
  std::snprintf(temporaryPath, kPathCapacity, "%s", name.c_str());
  *file = addHandle(name);
  return kDosOk;
}

int FakePlatform::write(Handle file, const char* data, std::size_t size) {
  OpenFile* open = openFile(file);
  if (int error = injectedFault(Call::kWrite, open ? open->name : "")) {
    // A disk that fills up keeps part of what it was given.
    if (open != nullptr) find(open->name)->content.append(data, size / 2);
    return error;
  }
  if (open == nullptr) return kDosGeneralFailure;
  find(open->name)->content.append(data, size);
  return kDosOk;
}

int FakePlatform::sync(Handle file) {
  OpenFile* open = openFile(file);
  if (int error = injectedFault(Call::kSync, open ? open->name : "")) return error;
  return open == nullptr ? kDosGeneralFailure : kDosOk;
}

int FakePlatform::setMode(Handle file, unsigned mode) {
  OpenFile* open = openFile(file);
  if (int error = injectedFault(Call::kSetMode, open ? open->name : "")) return error;
  if (open == nullptr) return kDosGeneralFailure;
  find(open->name)->mode = mode;
  return kDosOk;
}

int FakePlatform::rename(const char* from, const char* to) {
  if (int error = injectedFault(Call::kRename, to)) return error;
  if (find(from) == nullptr) return kDosFileNotFound;
  FakeFile moved = *find(from);
  remove(to);
  remove(from);
  files.emplace_back(to, moved);
  return kDosOk;
}

void FakePlatform::discardFile(Handle file) {
  if (OpenFile* open = openFile(file)) open->open = false;
}

void FakePlatform::remove(const char* path) {
  std::erase_if(files, [&](const auto& entry) { return entry.first == path; });
}

void FakePlatform::writeConsole(std::string_view text) { console.append(text); }

void FakePlatform::writeDiagnostic(std::string_view text) { diagnostics.append(text); }

bool FakePlatform::ctrlBreakPressed() { return ctrlBreak_; }
