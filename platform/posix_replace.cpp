// The files of a replacement: the target the walk finds, the temporary file
// beside it, and the rename that puts one in the other's place.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/posix_files.h"
#include "platform/posix_platform.h"
#include "platform/posix_walk.h"
#include "platform/replacement.h"
#include "platform/system_error.h"

namespace {

void fillTarget(ReplaceTarget* target, const struct stat& status) {
  target->exists = true;
  target->named = true;
  // Never the set-user-ID, set-group-ID or sticky bit: a new page has no
  // business with them, and a run as root would otherwise hand them on.
  target->mode = status.st_mode & 0777;
  target->owner = status.st_uid;
  target->group = status.st_gid;
}

// An existing target must be a regular file this process may write, which
// the kernel says for access lists, read-only mounts and other users' files
// alike. Root may write any file, so a page without any write bit is refused
// on its mode as well.
Error checkWritable(int pinned, const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return refusalOfType(status);
  if ((status.st_mode & 0222) == 0) return refused(kNoWriteBit);
  if (::faccessat(pinned, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) != 0) return lastError();
  return kSuccess;
}

// The temporary names' random source: the clock's nanoseconds, and the
// stack's address, which differs from one process to the next. Creating
// with O_EXCL or linking makes sure that a name is no other file's.
uint64_t randomBits() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_nsec) ^ reinterpret_cast<uintptr_t>(&now);
}

// Where /proc is not mounted, an unnamed file could not be given a name.
bool canNameUnnamedFiles() {
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  return canName;
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC;

// A live run's temporary file is locked by it until it is renamed (its
// hold keeps the lock past the close), so that another run's
// removeLeftTemporaries leaves it alone; the lock goes with the process
// that held it. A file system that cannot lock leaves the file unlocked,
// and then only the lock a runner takes keeps runs apart.
int locked(int fd) {
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

// Whether fd, just made at name in folder, is locked and still there:
// another run's cleaning may have opened it before it was locked, and then
// holds it locked until it has removed it.
bool lockedWhereMade(int folder, const char* name, int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat made;
  struct stat named;
  return ::fstat(fd, &made) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         made.st_dev == named.st_dev && made.st_ino == named.st_ino;
}

// The file of that name in folder, open and locked, when it is a regular
// file that this process may write and that no live run holds locked; -1
// otherwise. It stays locked until it is removed, so that a run that has
// just made it cannot take it for its own meanwhile.
int leftBehind(int folder, const char* name) {
  struct stat listed;
  if (::fstatat(folder, name, &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode))
    return -1;
  int fd = ::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened;
  if (::fstat(fd, &opened) == 0 && opened.st_dev == listed.st_dev &&
      opened.st_ino == listed.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    return fd;
  ::close(fd);
  return -1;
}

}  // namespace

Error PosixPlatform::doFindReplaceTarget(const char* path, ReplaceTarget* target) {
  Walked walked;
  if (Error error = walkKeeping(path, IfMissing::kAllow, &walked, keptReplace_); failed(error))
    return error;
  target->exists = false;
  target->named = walked.pinned >= 0 || walked.lastNameIsLink;
  Error error = kSuccess;
  if (walked.pinned >= 0) {
    error = checkWritable(walked.pinned, walked.status);
    if (!failed(error)) fillTarget(target, walked.status);
    if (error.number == kAccessDenied) keepWalked(path, walked, keptReplace_);
  }
  if (!failed(error) && !takeName(walked.name, &target->name)) error = systemError(ENAMETOOLONG);
  int folder = -1;
  if (!failed(error)) error = openWalkedFolder(walked, &folder);
  target->folder = folder;
  target->folderPart =
      walked.base == AT_FDCWD && walked.prefixLength == 0 ? kTheWorkingFolder : kAFolder;
  releaseWalk(walked);
  return error;
}

Error PosixPlatform::doCheckCanCreate(const ReplaceTarget& target) {
  int folder = static_cast<int>(target.folder);
  if (::faccessat(folder, "", W_OK | X_OK, AT_EMPTY_PATH | AT_EACCESS) != 0)
    return inPart(lastError(), target.folderPart);
  return kSuccess;
}

Error PosixPlatform::doCreateTarget(ReplaceTarget* target) {
  int fd = ::openat(static_cast<int>(target->folder), target->name.bytes, kCreateFlags, 0666);
  if (fd < 0) return lastError();
  struct stat status;
  Error error = ::fstat(fd, &status) == 0 ? kSuccess : lastError();
  if (!failed(error)) fillTarget(target, status);
  if (::close(fd) != 0 && errno != EINTR && !failed(error)) error = lastError();
  return error;
}

Error PosixPlatform::doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
  int folder = static_cast<int>(target.folder);
  if (canNameUnnamedFiles()) {
    int fd = locked(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd >= 0) {
      temporary->file = fd;
      temporary->name.length = 0;
      temporary->name.bytes[0] = '\0';
      return kSuccess;
    }
    // Refused by a file system or kernel without unnamed files: a named one does as well.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return lastError();
  }
  return withFreshName(&temporary->name, EEXIST, randomBits, [&](const EntryName& name) {
    int fd = ::openat(folder, name.bytes, kCreateFlags, 0666);
    if (fd < 0) return lastError();
    // Taken for a killed run's: the name is another's now.
    if (!lockedWhereMade(folder, name.bytes, fd)) {
      ::close(fd);
      return systemError(EEXIST);
    }
    temporary->file = fd;
    return kSuccess;
  });
}

Error PosixPlatform::doSync(Handle file) {
  return ::fsync(static_cast<int>(file)) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::doSetOwner(Handle file, unsigned owner, unsigned group) {
  return ::fchown(static_cast<int>(file), owner, group) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::doSetMode(Handle file, unsigned mode) {
  return ::fchmod(static_cast<int>(file), mode) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::doNameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) {
  int file = static_cast<int>(temporary->file);
  if (temporary->name.length == 0) {
    char proc[32];
    procPath(file, proc);
    EntryName name;
    Error error = withFreshName(&name, EEXIST, randomBits, [&](const EntryName& fresh) {
      return ::linkat(AT_FDCWD, proc, static_cast<int>(target.folder), fresh.bytes,
                      AT_SYMLINK_FOLLOW) == 0
                 ? kSuccess
                 : lastError();
    });
    if (failed(error)) return error;
    temporary->name = name;
  }
  // The lock goes with the file's last descriptor: a second one keeps it
  // from the close just before the rename until the rename.
  int hold = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
  if (hold < 0) return lastError();
  temporary->hold = hold;
  return kSuccess;
}

Error PosixPlatform::doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) {
  int folder = static_cast<int>(target.folder);
  if (::renameat(folder, temporary.name.bytes, folder, target.name.bytes) != 0) return lastError();
  return kSuccess;
}

Error PosixPlatform::doSyncFolder(Handle folder) {
  if (::fsync(static_cast<int>(folder)) == 0 || errno == EINVAL) return kSuccess;
  return lastError();
}

void PosixPlatform::removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) {
  ::unlinkat(static_cast<int>(target.folder), temporary.name.bytes, 0);
}

void PosixPlatform::removeLeftTemporaries(const ReplaceTarget& target) {
  int folder = static_cast<int>(target.folder);
  int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  // A buffer of its own, since a search of the folder may be under way.
  alignas(8) unsigned char entries[4096];
  for (ssize_t count; (count = ::getdents64(listing, entries, sizeof entries)) > 0;) {
    for (ssize_t at = 0; at < count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      if (!isTemporaryName(entry->d_name)) continue;
      int left = leftBehind(folder, entry->d_name);
      if (left < 0) continue;
      ::unlinkat(folder, entry->d_name, 0);
      ::close(left);
    }
  }
  ::close(listing);
}
