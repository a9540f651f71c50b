// The files of a replacement on Windows: the target and its folder by their
// full paths (Wine refuses ReplaceFileW bare names, with 267), a named
// temporary file beside the target, and ReplaceFileW over an existing target,
// which keeps its security descriptor, or MoveFileExW for a new one.

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/replacement.h"
#include "platform/system_error.h"
#include "platform/windows_files.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The temporary names' random source: the performance counter and the
// process's number. Creating with CREATE_NEW makes sure that a name is no
// other file's.
uint64_t randomBits() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart) ^ GetCurrentProcessId();
}

// Where ReplaceFileW puts the old file aside: the temporary file's name with
// another suffix, so that it is no other run's either.
constexpr std::string_view kBackupSuffix = ".old";

void backupName(const EntryName& temporary, EntryName* backup) {
  std::size_t stem = temporary.length - kTemporarySuffix.size();
  std::memcpy(backup->bytes, temporary.bytes, stem);
  std::memcpy(backup->bytes + stem, kBackupSuffix.data(), kBackupSuffix.size());
  backup->length = stem + kBackupSuffix.size();
  backup->bytes[backup->length] = '\0';
}

// The path up to and with its last separator: the folder that holds it.
std::size_t folderLength(const wchar_t* full) {
  const wchar_t* last = std::wcsrchr(full, L'\\');
  return last == nullptr ? 0 : static_cast<std::size_t>(last - full) + 1;
}

bool hasSeparator(const char* path) {
  for (; *path != '\0'; ++path) {
    if (*path == '/' || *path == '\\' || *path == ':') return true;
  }
  return false;
}

// An existing target must be a plain disk file without the read-only
// attribute, which is Windows' missing write bit.
Error checkTarget(const wchar_t* full, DWORD attributes) {
  if (Refusal refusal = refusalOfAttributes(attributes); refusal != kNotRefused)
    return refused(refusal);
  if (attributes & FILE_ATTRIBUTE_READONLY) return refused(kNoWriteBit);
  HANDLE file = CreateFileW(full, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastError();
  bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return onDisk ? kSuccess : refused(kIsSpecialFile);
}

}  // namespace

bool WindowsPlatform::inFolder(const ReplaceTarget& target, std::string_view name,
                               wchar_t* out) const {
  auto folder = folders_.find(target.folder);
  if (folder == folders_.end()) return false;
  std::size_t length = folder->second.size();
  std::wmemcpy(out, folder->second.data(), length);
  return toWide(name, out + length, kWidePathCapacity - length);
}

Error WindowsPlatform::doFindReplaceTarget(const char* path, ReplaceTarget* target) {
  static wchar_t wide[kWidePathCapacity];
  static wchar_t full[kWidePathCapacity];
  if (!toWide(path, wide, kWidePathCapacity)) return systemError(ERROR_INVALID_NAME);
  wchar_t* namePart = nullptr;
  DWORD length = GetFullPathNameW(wide, kWidePathCapacity, full, &namePart);
  if (length == 0 || length >= kWidePathCapacity) return lastError();
  if (namePart == nullptr) return refused(kIsFolder);
  if (!toUtf8(namePart, target->name.bytes, sizeof target->name.bytes, &target->name.length))
    return systemError(ERROR_FILENAME_EXCED_RANGE);
  target->folderPart = hasSeparator(path) ? kAFolder : kTheWorkingFolder;
  target->exists = false;
  target->named = false;
  target->mode = 0;
  target->owner = 0;
  target->group = 0;
  DWORD attributes = GetFileAttributesW(full);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (Error error = checkTarget(full, attributes); failed(error)) return error;
    target->exists = true;
    target->named = true;
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return inPart(lastError(), GetLastError() == ERROR_PATH_NOT_FOUND ? kAFolder : kTheFile);
  }
  std::wstring folder(full, folderLength(full));
  HANDLE opened = CreateFileW(folder.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return inPart(lastError(), target->folderPart);
  target->folder = handleFrom(opened);
  folders_[target->folder] = std::move(folder);
  return kSuccess;
}

// Windows says whether a file may be created in a folder only when one is:
// the temporary file's creation answers it.
Error WindowsPlatform::doCheckCanCreate(const ReplaceTarget&) { return kSuccess; }

Error WindowsPlatform::doCreateTarget(ReplaceTarget* target) {
  static wchar_t full[kWidePathCapacity];
  if (!inFolder(*target, nameOf(target->name), full)) return systemError(ERROR_INVALID_NAME);
  HANDLE file = CreateFileW(full, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return inPart(lastError(), target->folderPart);
  CloseHandle(file);
  target->exists = true;
  target->named = true;
  return kSuccess;
}

Error WindowsPlatform::doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
  static wchar_t full[kWidePathCapacity];
  return withFreshName(&temporary->name, ERROR_FILE_EXISTS, randomBits, [&](const EntryName& name) {
    if (!inFolder(target, nameOf(name), full)) return systemError(ERROR_FILENAME_EXCED_RANGE);
    HANDLE file = CreateFileW(full, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return inPart(lastError(), target.folderPart);
    temporary->file = handleFrom(file);
    return kSuccess;
  });
}

Error WindowsPlatform::doWrite(Handle file, const char* data, std::size_t size) {
  return writeAll(handleOf(file), data, size);
}

Error WindowsPlatform::doSync(Handle file) {
  return FlushFileBuffers(handleOf(file)) ? kSuccess : lastError();
}

// ReplaceFileW gives the new page the old one's security descriptor, and a
// new page takes its folder's; there are no owner and mode bits to copy.
Error WindowsPlatform::doSetOwner(Handle, unsigned, unsigned) { return kSuccess; }

Error WindowsPlatform::doSetMode(Handle, unsigned) { return kSuccess; }

// The temporary file was named when it was made: Windows has no unnamed files.
Error WindowsPlatform::doNameTemporary(TemporaryFile*, const ReplaceTarget&) { return kSuccess; }

// ReplaceFileW is given a backup name of ours: without one, a failure after
// the old file was moved aside can leave no file at the target's name (and
// Wine leaves an rf*.tmp of its own). With one, the old file is at the
// backup name whenever it is not at its own, and is put back.
Error WindowsPlatform::doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) {
  static wchar_t from[kWidePathCapacity];
  static wchar_t to[kWidePathCapacity];
  static wchar_t backup[kWidePathCapacity];
  if (!inFolder(target, nameOf(temporary.name), from) || !inFolder(target, nameOf(target.name), to))
    return systemError(ERROR_FILENAME_EXCED_RANGE);
  if (!target.exists) {
    if (MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return kSuccess;
    return lastError();
  }
  EntryName backupFile;
  backupName(temporary.name, &backupFile);
  if (!inFolder(target, nameOf(backupFile), backup)) return systemError(ERROR_FILENAME_EXCED_RANGE);
  if (ReplaceFileW(to, from, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    DeleteFileW(backup);
    return kSuccess;
  }
  DWORD code = GetLastError();
  recoverFromFailedReplace(code, to, backup);
  return systemError(static_cast<int>(code));
}

// ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 says that the old file went to the
// backup name and the new one could not follow: whatever answers to the
// target's name then (a name of another letter case, where a folder tells
// them apart, as under Wine) is not the old file, and the backup is its only
// copy, kept unless it can go back.
void recoverFromFailedReplace(DWORD code, const wchar_t* to, const wchar_t* backup) {
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ||
      GetFileAttributesW(to) == INVALID_FILE_ATTRIBUTES) {
    MoveFileExW(backup, to, 0);
    return;
  }
  DeleteFileW(backup);  // a copy at most: the old file is in its place
}

// NTFS keeps a folder's entries in its journal; a folder cannot be flushed.
Error WindowsPlatform::doSyncFolder(Handle) { return kSuccess; }

void WindowsPlatform::removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) {
  static wchar_t full[kWidePathCapacity];
  if (inFolder(target, nameOf(temporary.name), full)) DeleteFileW(full);
}

// A live run holds its temporary file open for writing until it is closed,
// and an open that shares no writing cannot be had then: each file of a
// temporary file's name that this open gets is one a killed run left.
void WindowsPlatform::removeLeftTemporaries(const ReplaceTarget& target) {
  auto folder = folders_.find(target.folder);
  if (folder == folders_.end()) return;
  static wchar_t pattern[kWidePathCapacity];
  std::wstring_view path = folder->second;
  std::wmemcpy(pattern, path.data(), path.size());
  std::string prefix = std::string(kTemporaryPrefix) + "*";
  if (!toWide(prefix, pattern + path.size(), kWidePathCapacity - path.size())) return;
  WIN32_FIND_DATAW found;
  HANDLE search =
      FindFirstFileExW(pattern, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    char name[sizeof EntryName{}.bytes];
    std::size_t length = 0;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        !toUtf8(found.cFileName, name, sizeof name, &length) ||
        !isTemporaryName(std::string_view(name, length)))
      continue;
    std::wstring full = folder->second + found.cFileName;
    HANDLE file = CreateFileW(full.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    FILE_DISPOSITION_INFO dispose{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
    CloseHandle(file);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
