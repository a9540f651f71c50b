/*
 * Serves the platform's calls from a map of paths to files, answering misuse with the system's own
 * error codes. A handle is an index into handles_, whose entry holds a path and not a file, so a
 * read, a write or a change of mode looks the file up again by that path. A replacement starts at
 * doFindReplaceTarget, whose folder handle pathIn needs from then on, and goes through
 * doCreateTemporary, doWrite and doNameTemporary to doMoveOver. Unnamed temporary files live in
 * the same map under paths that no folder lists.
 */
#include "test_support/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/replacement.h"
#include "platform/system_error.h"
#include "test_support/system_codes.h"

namespace {

// As the real platform refuses a file that is not a regular one.
Error refusalOf(const FakeFile& file) {
  // Callers have ruled out a regular file already; whatever is not a directory is refused as
  // special.
  return refused(file.kind == FakeFile::kDirectory ? kIsFolder : kIsSpecialFile);
}

// Cuts a text that does not fit, keeping a byte for the closing zero, because doOpenEntry reads
// bytes as a C string.
void setName(std::string_view text, EntryName* name) {
  name->length = std::min(text.size(), sizeof name->bytes - 1);
  std::memcpy(name->bytes, text.data(), name->length);
  name->bytes[name->length] = '\0';
}

std::string_view nameOf(const EntryName& name) { return {name.bytes, name.length}; }

// What stands before a folder's names in their paths: nothing for the working folder.
std::string prefixOf(std::string_view folder) {
  // The prefix of "sub" is "sub/" and of ".." is "../", while "." gives an empty one, as
  // working-folder files are kept by bare name.
  return folder == "." ? std::string() : std::string(folder) + "/";
}

// An unnamed file is kept under a path that begins with a slash, in no folder.
constexpr std::string_view kUnnamed = "/unnamed-";

// Handle 3 gives "/unnamed-3". No two open handles share a number, and release erases the entry
// before the number can be taken again.
std::string unnamedFile(Handle file) { return std::string(kUnnamed) + std::to_string(file); }

}  // namespace

// For a path already there, the kind and owner stay as they were; content and mode are replaced.
void FakePlatform::addFile(const std::string& path, const std::string& content, unsigned mode) {
  FakeFile& file = files[path];
  file.content = content;
  file.mode = mode;
  // Zero means not yet named, so new content for an old file keeps its place in the folder's
  // listing.
  if (file.named == 0) file.named = ++namesMade_;
}

void FakePlatform::addFolder(const std::string& path) {
  addFile(path, "");
  files[path].kind = FakeFile::kDirectory;
}

void FakePlatform::moveFile(const std::string& from, const std::string& to) {
  // Copied before the erase, which would destroy it. A missing from makes at() throw, so callers
  // check first or know that it exists.
  FakeFile moved = files.at(from);
  files.erase(from);
  moved.named = ++namesMade_;
  // Whatever stood at to is replaced whole, its mode and owner included, as a rename does.
  files.insert_or_assign(to, moved);
}

FakeFile* FakePlatform::find(const std::string& path) {
  auto found = files.find(path);
  return found == files.end() ? nullptr : &found->second;
}

std::optional<std::string> FakePlatform::contentOf(const std::string& path) {
  FakeFile* file = find(path);
  if (file == nullptr) return std::nullopt;
  return file->content;
}

std::map<std::string, std::string> FakePlatform::contents() const {
  std::map<std::string, std::string> all;
  for (const auto& [path, file] : files) all.emplace(path, file.content);
  return all;
}

// Each name once: a folder's own entry, or the first path that runs through it.
std::vector<std::string> FakePlatform::names(std::string_view folder) const {
  const std::string prefix = prefixOf(folder);
  std::map<std::string, uint64_t> named;
  // The map is sorted, so the paths that share a prefix stand together. The working folder's
  // prefix is empty, and the walk then covers the whole map.
  for (auto at = files.lower_bound(prefix); at != files.end() && at->first.starts_with(prefix);
       ++at) {
    std::string_view rest = std::string_view(at->first).substr(prefix.size());
    // For the working folder this leaves out the parent's files and those under a leading slash,
    // which are the unnamed files and standard input.
    if (rest.empty() || rest.starts_with("/") || rest.starts_with("../")) continue;
    // Both "sub/a" and "sub/b" come out as "sub" when the working folder is listed.
    std::string name(rest.substr(0, rest.find('/')));
    auto [entry, added] = named.emplace(name, at->second.named);
    // A folder seen through several paths takes the earliest number: with "sub/a" made fifth and
    // "sub/b" second, "sub" counts as made second.
    if (!added) entry->second = std::min(entry->second, at->second.named);
  }
  // The map above is in alphabetical order, so the pairs put the number first to sort by age.
  // Names with equal numbers, such as files put into the map directly with 0, fall back to
  // alphabetical order.
  std::vector<std::pair<uint64_t, std::string>> ordered;
  for (auto& [name, when] : named) ordered.emplace_back(when, name);
  std::sort(ordered.begin(), ordered.end());
  std::vector<std::string> listed;
  for (auto& [when, name] : ordered) listed.push_back(std::move(name));
  return listed;
}

std::vector<std::string> FakePlatform::temporaryFiles() const {
  std::vector<std::string> paths;
  for (const auto& [path, file] : files) {
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so a bare name is taken whole.
    std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (isReplacementName(name)) paths.push_back(path);
  }
  return paths;
}

int FakePlatform::openHandles() const {
  return static_cast<int>(
      std::count_if(handles_.begin(), handles_.end(), [](const FakeHandle& h) { return h.open; }));
}

// Null for a number out of range or a closed handle. The pointer is into handles_, so it holds
// only until addHandle makes the vector grow.
FakePlatform::FakeHandle* FakePlatform::handle(Handle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size()) return nullptr;
  FakeHandle& open = handles_[static_cast<std::size_t>(file)];
  return open.open ? &open : nullptr;
}

Handle FakePlatform::addHandle(const std::string& name) {
  // The name is copied before handles_ can grow, since doNameTemporary passes a name that lives
  // inside that vector.
  FakeHandle open;
  open.name = name;
  open.open = true;
  auto free =
      std::find_if(handles_.begin(), handles_.end(), [](const FakeHandle& h) { return !h.open; });
  // The first closed slot is taken over whole, which also sets the position back to 0. With 0 and
  // 2 open and 1 closed, the next handle is 1.
  if (free != handles_.end()) {
    *free = open;
    return static_cast<Handle>(free - handles_.begin());
  }
  handles_.push_back(open);
  return static_cast<Handle>(handles_.size() - 1);
}

bool FakePlatform::isOpen(const std::string& path) const {
  return std::any_of(handles_.begin(), handles_.end(),
                     [&](const FakeHandle& h) { return h.open && h.name == path; });
}

Error FakePlatform::doOpenForReading(const char* path, Handle* file) {
  FakeFile* found = find(path);
  if (found == nullptr) return systemError(systemCode(ENOENT));
  if (found->kind != FakeFile::kRegular) return refusalOf(*found);
  // Any one read bit is enough, since the fake has no user to compare with the owner: 0400 opens
  // and 0200 does not.
  if ((found->mode & 0444) == 0) return systemError(systemCode(EACCES));
  *file = addHandle(path);
  return kSuccess;
}

Error FakePlatform::doOpenStandardInput(Handle* file) {
  constexpr char kName[] = "/standard input";
  // The entry is made anew at each open, from what standardInput holds by then, and stays in files
  // after the close.
  addFile(kName, standardInput);
  *file = addHandle(kName);
  return kSuccess;
}

Error FakePlatform::doRead(Handle file, unsigned char* buffer, std::size_t capacity,
                           std::size_t* got) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return systemError(systemCode(EBADF));
  const std::string& content = find(open->name)->content;
  // The least of what was asked for, the limit and what is left. With a limit of 3, a file of 10
  // bytes arrives as 3, 3, 3 and 1, and then a count of 0 with success marks its end.
  std::size_t count = std::min({capacity, readLimit, content.size() - open->position});
  std::memcpy(buffer, content.data() + open->position, count);
  open->position += count;
  *got = count;
  return kSuccess;
}

Error FakePlatform::doSkipHole(Handle file) {
  // Contents are kept whole, without holes, so the position does not move.
  return handle(file) == nullptr ? systemError(systemCode(EBADF)) : kSuccess;
}

Error FakePlatform::doClose(Handle file) {
  // Asked before release, after which handle() gives null for this number.
  bool wasOpen = handle(file) != nullptr;
  release(file);  // Linux releases the descriptor even when the close fails
  return wasOpen ? kSuccess : systemError(systemCode(EBADF));
}

Error FakePlatform::doOpenSearch(const char* folder, Handle* search) {
  std::string name(folder);
  if (name != ".") {
    FakeFile* file = find(name);
    // Tested before folderThere, which is false for a plain file too and would turn ENOTDIR into
    // ENOENT.
    if (file != nullptr && file->kind != FakeFile::kDirectory)
      return systemError(systemCode(ENOTDIR));
    if (!folderThere(name)) return systemError(systemCode(ENOENT));
  }
  // The list is taken once, so files made or removed during the search do not change it. It is
  // shared by all handles: opening a second search replaces the first one's list and position.
  searchNames_ = names(name);
  searchPosition_ = 0;
  *search = addHandle(name);
  return kSuccess;
}

// The search's handle names the folder it reads.
Error FakePlatform::doOpenEntry(Handle search, const EntryName& name, Handle* file) {
  FakeHandle* open = handle(search);
  if (open == nullptr) return systemError(systemCode(EBADF));
  // Going through doOpenForReading gives an entry the same refusals as a file opened by its path.
  return doOpenForReading((prefixOf(open->name) + name.bytes).c_str(), file);
}

Error FakePlatform::doNextEntry(Handle, EntryName* name, bool* found) {
  *found = searchPosition_ < searchNames_.size();
  // At the end of the list name is left untouched, and the call still succeeds.
  if (*found) setName(searchNames_[searchPosition_++], name);
  return kSuccess;
}

// The parent and the working folder always are.
bool FakePlatform::folderThere(const std::string& folder) const {
  if (folder == ".." || folder == ".") return true;
  // An entry of its own decides by its kind, before any path that runs through the folder is
  // looked for.
  if (auto entry = files.find(folder); entry != files.end())
    return entry->second.kind == FakeFile::kDirectory;
  const std::string prefix = folder + "/";
  // The first path not less than "sub/" begins with it if any path does, so one look is enough.
  auto below = files.lower_bound(prefix);
  return below != files.end() && below->first.starts_with(prefix);
}

// Indexes without the checks of handle(), so the target's folder handle must still be held; once
// it is released, its slot may name another folder.
std::string FakePlatform::pathIn(const ReplaceTarget& target, std::string_view name) const {
  const FakeHandle& folder = handles_[static_cast<std::size_t>(target.folder)];
  return prefixOf(folder.name) + std::string(name);
}

Error FakePlatform::doFindReplaceTarget(const char* path, ReplaceTarget* target) {
  std::string_view whole(path);
  std::size_t slash = whole.rfind('/');
  // "sub/page" splits into "sub" and "page", "../page" into ".." and "page", and a bare "page"
  // belongs to ".".
  std::string folder = slash == std::string_view::npos ? "." : std::string(whole.substr(0, slash));
  // As a walk finds no file in a folder that is not there.
  if (!folderThere(folder)) return systemError(systemCode(ENOENT));
  FakeFile* file = find(path);
  if (file != nullptr && file->kind != FakeFile::kRegular) return refusalOf(*file);
  // A file without any write bit, such as one of mode 0444, is refused here, before a temporary
  // file is made.
  if (file != nullptr && (file->mode & 0222) == 0) return refused(kNoWriteBit);
  setName(slash == std::string_view::npos ? whole : whole.substr(slash + 1), &target->name);
  target->exists = file != nullptr;
  target->named = target->exists;  // the fake has no symbolic links
  target->mode = file != nullptr ? file->mode : 0;
  target->owner = file != nullptr ? file->owner : 0;
  target->group = 0;
  target->folderPart = folder == "." ? kTheWorkingFolder : kAFolder;
  // The handle is opened last, so the refusals above leave none for the caller to release.
  target->folder = addHandle(folder);
  return kSuccess;
}

Error FakePlatform::doCheckCanCreate(const ReplaceTarget& target) {
  // Makes nothing; it answers from the same flag that the two creating calls test.
  return folderWritable ? kSuccess : inPart(systemError(systemCode(EACCES)), target.folderPart);
}

Error FakePlatform::doCreateTarget(ReplaceTarget* target) {
  if (!folderWritable) return systemError(systemCode(EACCES));
  addFile(pathIn(*target, nameOf(target->name)), "", 0644);
  // The caller's target is brought up to date with the file just made, so that later steps see it
  // as existing.
  target->exists = true;
  target->named = true;
  target->mode = 0644;
  return kSuccess;
}

// A fresh name by the rule every platform names its temporary files by,
// from a counter, so that a run's names are the same each time.
Error FakePlatform::freshTemporaryName(const ReplaceTarget& target, EntryName* name) {
  // The second callback just looks whether the path is taken and reserves nothing; the callers put
  // the file there afterwards.
  return withFreshName(
      name, systemCode(EEXIST), [this] { return ++temporaryCount_; },
      [&](const EntryName& fresh) {
        return find(pathIn(target, nameOf(fresh))) != nullptr ? systemError(systemCode(EEXIST))
                                                              : kSuccess;
      });
}

Error FakePlatform::doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
  if (!folderWritable) return systemError(systemCode(EACCES));
  if (namedTemporaries) {
    if (Error error = freshTemporaryName(target, &temporary->name); failed(error)) return error;
    std::string path = pathIn(target, nameOf(temporary->name));
    addFile(path, "", 0644);
    temporary->file = addHandle(path);
    return kSuccess;
  }
  // The handle comes first, with no name yet, because the file's path is built from the handle's
  // number.
  temporary->file = addHandle("");
  FakeHandle& open = handles_[static_cast<std::size_t>(temporary->file)];
  open.name = unnamedFile(temporary->file);
  addFile(open.name, "", 0644);
  // The empty name is what tells doNameTemporary that the file still needs one.
  setName("", &temporary->name);
  return kSuccess;
}

// A named temporary file is held by a second handle until its rename, as
// the system's platform holds its lock.
Error FakePlatform::doNameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) {
  FakeHandle* open = handle(temporary->file);
  if (open == nullptr) return systemError(systemCode(EBADF));
  if (temporary->name.length == 0) {
    EntryName name;
    if (Error error = freshTemporaryName(target, &name); failed(error)) return error;
    std::string path = pathIn(target, nameOf(name));
    // The move needs the old path, so the handle's name changes after it; without that change
    // later calls would look for a file that is gone.
    moveFile(open->name, path);
    open->name = path;
    temporary->name = name;
  }
  // With this second handle isOpen stays true after the first is closed, so removeLeftTemporaries
  // passes the file over.
  temporary->hold = addHandle(open->name);
  return kSuccess;
}

Error FakePlatform::doWrite(Handle file, const char* data, std::size_t size) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return systemError(systemCode(EBADF));
  // A write goes to the end of the content, whatever the handle's read position.
  find(open->name)->content.append(data, size);
  return kSuccess;
}

Error FakePlatform::doSync(Handle file) {
  FakeHandle* open = handle(file);
  return open == nullptr ? systemError(systemCode(EBADF)) : kSuccess;
}

// The group is dropped, as a FakeFile keeps none.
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
  std::string from = pathIn(target, nameOf(temporary.name));
  // Checked first because moveFile throws for a missing path. The target takes the temporary
  // file's mode and owner, so those must be set before this call.
  if (find(from) == nullptr) return systemError(systemCode(ENOENT));
  moveFile(from, pathIn(target, nameOf(target.name)));
  return kSuccess;
}

Error FakePlatform::doSyncFolder(Handle folder) {
  return handle(folder) == nullptr ? systemError(systemCode(EBADF)) : kSuccess;
}

void FakePlatform::release(Handle file) {
  FakeHandle* open = handle(file);
  if (open == nullptr) return;
  // Closing clears just the flag; the slot keeps its name, which the next line still needs. A file
  // that has since been named no longer has the unnamed prefix and stays.
  open->open = false;
  if (open->name.starts_with(kUnnamed)) files.erase(open->name);  // gone with its last handle
}

void FakePlatform::removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) {
  // Erasing a path that is not there does nothing.
  files.erase(pathIn(target, nameOf(temporary.name)));
}

// A live run's temporary file is open: only what no handle holds was left.
void FakePlatform::removeLeftTemporaries(const ReplaceTarget& target) {
  const FakeHandle& folder = handles_[static_cast<std::size_t>(target.folder)];
  // names returns a list of its own, so erasing from files does not disturb the loop.
  for (const std::string& name : names(folder.name)) {
    std::string path = pathIn(target, name);
    // Null for a folder known only from the paths through it, which names lists as well.
    FakeFile* file = find(path);
    if (isTemporaryName(name) && file != nullptr && file->kind == FakeFile::kRegular &&
        !isOpen(path))
      files.erase(path);
  }
}

void FakePlatform::writeConsole(std::string_view text) { console.append(text); }

void FakePlatform::writeDiagnostic(std::string_view text) { diagnostics.append(text); }

// No accounts in memory to tell of.
void FakePlatform::describeOwners(const char*, PathOwners* owners) { owners->known = false; }

// The flags are read and not cleared, so a break once set is reported at every later call.
Breaks FakePlatform::breaks() { return {ctrlC, ctrlBreak}; }
