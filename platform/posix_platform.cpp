#include "platform/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/system_error.h"

namespace {

volatile sig_atomic_t ctrlCPending = 0;
volatile sig_atomic_t ctrlBreakPending = 0;

void onCtrlC(int) { ctrlCPending = 1; }
void onCtrlBreak(int) { ctrlBreakPending = 1; }

Error lastError() { return systemError(errno); }

// Returns the disposition it replaced.
struct sigaction setDisposition(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  struct sigaction previous;
  std::memset(&previous, 0, sizeof previous);
  sigaction(signal, &action, &previous);
  return previous;
}

// A signal the parent told us to ignore, as nohup does, stays ignored. Set
// and put back rather than looked at first: one call a signal, not two.
void handleUnlessIgnored(int signal, void (*handler)(int), sigset_t* handled) {
  struct sigaction previous = setDisposition(signal, handler);
  if (previous.sa_handler == SIG_IGN) {
    sigaction(signal, &previous, nullptr);
    return;
  }
  sigaddset(handled, signal);
}

// Every signal whose default action ends the process and that no crash of
// the tool itself raises. Each ends the run as a Ctrl-C does, so that a
// timeout, a job control system or a judging sandbox never leaves a
// temporary file behind.
constexpr int kCtrlCSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGIO,   SIGSTKFLT};

constexpr std::size_t kLinkTextCapacity = 4096;  // PATH_MAX, with its NUL
constexpr int kMostLinks = 40;                   // as the kernel follows at most

// Copies a name that has no slash; false when it cannot be a name in a folder.
bool takeName(std::string_view text, EntryName* name) {
  if (text.empty() || text.size() >= sizeof name->bytes) return false;
  std::memcpy(name->bytes, text.data(), text.size());
  name->bytes[text.size()] = '\0';
  name->length = text.size();
  return true;
}

// The folder part of path, "." when it has none: "a/b/c" gives "a/b", "/c" gives "/".
bool folderPart(const char* path, char (&folder)[kLinkTextCapacity]) {
  const char* slash = std::strrchr(path, '/');
  std::size_t length = slash == nullptr ? 0
                       : slash == path  ? 1
                                        : static_cast<std::size_t>(slash - path);
  if (length >= sizeof folder) return false;
  if (length == 0) {
    std::memcpy(folder, ".", 2);
    return true;
  }
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  return true;
}

// Opens the folder that holds path, relative to base, and gives the name of
// path within it.
Error openFolderOf(int base, const char* path, int* folder, EntryName* name) {
  const char* slash = std::strrchr(path, '/');
  std::string_view last = slash == nullptr ? path : slash + 1;
  if (!takeName(last, name)) return systemError(last.empty() ? EISDIR : ENAMETOOLONG);
  char folderPath[kLinkTextCapacity];
  if (!folderPart(path, folderPath)) return systemError(ENAMETOOLONG);
  *folder = ::openat(base, folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return *folder < 0 ? lastError() : kSuccess;
}

Error statusOf(int fd, struct stat* status) {
  return ::fstat(fd, status) == 0 ? kSuccess : lastError();
}

// A symbolic link is followed only when the user running the tool made it,
// or the owner of the file it names did, as web servers follow links with
// SymLinksIfOwnerMatch: otherwise whoever may write the folder could make a
// run with more rights than theirs read or replace any file.
bool mayFollow(unsigned linkOwner, unsigned fileOwner) {
  return linkOwner == ::geteuid() || linkOwner == fileOwner;
}

// An O_PATH descriptor holds a file without opening it for reading or
// writing, so no device driver or FIFO is ever asked to open.
int pin(int folder, const char* name, int flags) {
  return ::openat(folder, name, O_PATH | O_CLOEXEC | flags);
}

// The file at path, pinned; a symbolic link there is judged by the rule of
// mayFollow against the file its chain of links ends at. *status is the
// file's own.
Error pinFile(const char* path, int* pinned, struct stat* status) {
  int fd = pin(AT_FDCWD, path, O_NOFOLLOW);
  if (fd < 0) return lastError();
  if (Error error = statusOf(fd, status); failed(error)) {
    ::close(fd);
    return error;
  }
  if (!S_ISLNK(status->st_mode)) {
    *pinned = fd;
    return kSuccess;
  }
  unsigned linkOwner = status->st_uid;
  char text[kLinkTextCapacity];
  ssize_t length = ::readlinkat(fd, "", text, sizeof text - 1);
  ::close(fd);
  if (length < 0) return lastError();
  text[length] = '\0';
  char folderPath[kLinkTextCapacity];
  if (!folderPart(path, folderPath)) return systemError(ENAMETOOLONG);
  int folder = ::openat(AT_FDCWD, folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return lastError();
  fd = pin(folder, text, 0);  // the kernel follows whatever links the text goes through
  ::close(folder);
  if (fd < 0) return lastError();
  Error error = statusOf(fd, status);
  if (!failed(error) && !mayFollow(linkOwner, status->st_uid)) error = refused(kForeignLink);
  if (failed(error)) {
    ::close(fd);
    return error;
  }
  *pinned = fd;
  return kSuccess;
}

// "/proc/self/fd/N": opening it opens the very file that fd pins.
void procPath(int fd, char (&path)[32]) {
  char digits[12];
  int count = 0;
  for (unsigned value = static_cast<unsigned>(fd); count == 0 || value > 0; value /= 10)
    digits[count++] = static_cast<char>('0' + value % 10);
  static constexpr char kPrefix[] = "/proc/self/fd/";
  std::memcpy(path, kPrefix, sizeof kPrefix - 1);
  char* to = path + sizeof kPrefix - 1;
  while (count > 0) *to++ = digits[--count];
  *to = '\0';
}

// Opens the file a descriptor pins. Where /proc is not mounted, opens it by
// path again and makes sure it is still the same file.
int reopen(int pinned, const struct stat& pinnedStatus, const char* path, int flags) {
  char proc[32];
  procPath(pinned, proc);
  int fd = ::open(proc, flags | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::open(path, flags | O_CLOEXEC);
  struct stat status;
  if (fd >= 0 && (::fstat(fd, &status) != 0 || status.st_dev != pinnedStatus.st_dev ||
                  status.st_ino != pinnedStatus.st_ino)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Moves from a symbolic link to the file it names, which may be in another folder.
Error followLink(int link, ReplaceTarget* target) {
  char text[kLinkTextCapacity];
  ssize_t length = ::readlinkat(link, "", text, sizeof text - 1);
  if (length < 0) return lastError();
  text[length] = '\0';
  int folder;
  EntryName name;
  if (Error error = openFolderOf(target->folder, text, &folder, &name); failed(error)) return error;
  ::close(target->folder);
  target->folder = folder;
  target->name = name;
  return kSuccess;
}

// An existing target must be a regular file this process may write, which
// the kernel says for access lists, read-only mounts and other users' files
// alike. Root may write any file, so a page without any write bit is refused
// on its mode as well.
Error refusalOfType(const struct stat& status) {
  return refused(S_ISDIR(status.st_mode) ? kIsDirectory : kIsSpecialFile);
}

Error checkWritable(int pinned, const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return refusalOfType(status);
  if ((status.st_mode & 0222) == 0) return refused(kNoWriteBit);
  if (::faccessat(pinned, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) != 0) return lastError();
  return kSuccess;
}

Error checkLinks(const unsigned* linkOwners, int links, unsigned fileOwner) {
  for (int i = 0; i < links; ++i) {
    if (!mayFollow(linkOwners[i], fileOwner)) return refused(kForeignLink);
  }
  return kSuccess;
}

// Walks the links at the target, one at a time, to the file they end at.
// Every link on the way must pass the rule of mayFollow against that file,
// or against the user running the tool when it does not exist yet.
Error resolveTarget(ReplaceTarget* target) {
  unsigned linkOwners[kMostLinks];
  int links = 0;
  for (;;) {
    int fd = pin(target->folder, target->name.bytes, O_NOFOLLOW);
    if (fd < 0) {
      if (errno != ENOENT) return lastError();
      target->exists = false;
      return checkLinks(linkOwners, links, ::geteuid());
    }
    struct stat status;
    Error error = statusOf(fd, &status);
    if (!failed(error) && S_ISLNK(status.st_mode)) {
      if (links == kMostLinks) {
        error = systemError(ELOOP);
      } else {
        linkOwners[links++] = status.st_uid;
        error = followLink(fd, target);
      }
      ::close(fd);
      if (failed(error)) return error;
      continue;
    }
    if (!failed(error)) error = checkLinks(linkOwners, links, status.st_uid);
    if (!failed(error)) error = checkWritable(fd, status);
    ::close(fd);
    if (failed(error)) return error;
    target->exists = true;
    target->mode = status.st_mode & 07777;
    target->owner = status.st_uid;
    target->group = status.st_gid;
    return kSuccess;
  }
}

// Names no other process is likely to pick at the same moment; creating with
// O_EXCL or linking makes sure of it.
void temporaryName(unsigned attempt, EntryName* name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t bits = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
                  reinterpret_cast<uintptr_t>(&now) ^ attempt;
  char text[] = ".scoreboard-XXXXXX.tmp";
  for (std::size_t i = 12; i < 18; ++i, bits /= 36) text[i] = kLetters[bits % 36];
  takeName(text, name);
}

constexpr unsigned kMostNameAttempts = 100;

// Where /proc is not mounted, an unnamed file could not be given a name.
bool canNameUnnamedFiles() {
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  return canName;
}

Error createNamedTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
  for (unsigned attempt = 0;; ++attempt) {
    temporaryName(attempt, &temporary->name);
    int fd = ::openat(target.folder, temporary->name.bytes,
                      O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary->file = fd;
      return kSuccess;
    }
    if (errno != EEXIST || attempt == kMostNameAttempts) return lastError();
  }
}

Error writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t count = ::write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return lastError();
    if (count == 0) return inputError(kShortWrite);
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return kSuccess;
}

}  // namespace

void installBreakHandlers() {
  // Held back while the handlers go in, so that none is handled in the
  // moment before a signal the parent ignored is put back to ignored.
  sigset_t all;
  sigfillset(&all);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &all, &before);
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : kCtrlCSignals) handleUnlessIgnored(signal, onCtrlC, &handled);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    handleUnlessIgnored(signal, onCtrlC, &handled);
  handleUnlessIgnored(SIGQUIT, onCtrlBreak, &handled);
  // A file-size limit then fails the write with EFBIG, a full disk's stop,
  // and a closed standard output loses the stop's line but keeps its status.
  setDisposition(SIGXFSZ, SIG_IGN);
  setDisposition(SIGPIPE, SIG_IGN);
  // A break that arrived while a parent held it blocked is acted on now, not lost.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

void PosixPlatform::endRunOnCtrlC() const {
  if (ctrlCPending && !renameBegun_) throw KeyboardBreak{};
}

Error PosixPlatform::openForReading(const char* path, Handle* file) {
  endRunOnCtrlC();
  int pinned;
  struct stat status;
  if (Error error = pinFile(path, &pinned, &status); failed(error)) return error;
  int fd = -1;
  Error error = kSuccess;
  if (!S_ISREG(status.st_mode)) {
    error = refusalOfType(status);
  } else if ((fd = reopen(pinned, status, path, O_RDONLY | O_NONBLOCK | O_NOCTTY)) < 0) {
    error = lastError();
  }
  ::close(pinned);
  *file = fd;
  return error;
}

Error PosixPlatform::read(Handle file, unsigned char* buffer, std::size_t capacity,
                          std::size_t* got) {
  endRunOnCtrlC();
  ssize_t count;
  do {
    count = ::read(file, buffer, capacity);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return lastError();
  *got = static_cast<std::size_t>(count);
  return kSuccess;
}

Error PosixPlatform::skipHole(Handle file) {
  endRunOnCtrlC();
  off_t here = ::lseek(file, 0, SEEK_CUR);
  if (here < 0) return lastError();
  if (::lseek(file, here, SEEK_DATA) >= 0) return kSuccess;
  // ENXIO: nothing but a hole up to the end. A file system that cannot tell
  // holes apart makes the reader read the zeros after all.
  if (errno == ENXIO) return ::lseek(file, 0, SEEK_END) >= 0 ? kSuccess : lastError();
  return errno == EINVAL ? kSuccess : lastError();
}

Error PosixPlatform::close(Handle file) {
  endRunOnCtrlC();
  // Linux releases the descriptor even when close reports EINTR, so that is no failure.
  if (::close(file) != 0 && errno != EINTR) return lastError();
  return kSuccess;
}

Error PosixPlatform::openSearch(Handle* search) {
  endRunOnCtrlC();
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lastError();
  entriesLength_ = 0;
  entriesPosition_ = 0;
  *search = fd;
  return kSuccess;
}

Error PosixPlatform::nextEntry(Handle search, EntryName* name, bool* found) {
  endRunOnCtrlC();
  for (;;) {
    if (entriesPosition_ == entriesLength_) {
      // Read directly rather than through readdir, which takes a failing
      // read (ENOENT from a directory rebuilt meanwhile, or a network file
      // system) for the end of the entries.
      ssize_t count = ::getdents64(search, entries_, sizeof entries_);
      if (count < 0) return lastError();
      *found = count > 0;
      if (count == 0) return kSuccess;
      entriesLength_ = static_cast<std::size_t>(count);
      entriesPosition_ = 0;
    }
    const auto* entry = reinterpret_cast<const dirent64*>(entries_ + entriesPosition_);
    entriesPosition_ += entry->d_reclen;
    std::string_view text(entry->d_name);
    if (text == "." || text == "..") continue;
    takeName(text, name);
    *found = true;
    return kSuccess;
  }
}

Error PosixPlatform::findReplaceTarget(const char* path, ReplaceTarget* target) {
  endRunOnCtrlC();
  if (Error error = openFolderOf(AT_FDCWD, path, &target->folder, &target->name); failed(error))
    return error;
  Error error = resolveTarget(target);
  if (failed(error)) ::close(target->folder);
  return error;
}

Error PosixPlatform::createTarget(ReplaceTarget* target) {
  endRunOnCtrlC();
  int fd = ::openat(target->folder, target->name.bytes,
                    O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return lastError();
  struct stat status;
  Error error = statusOf(fd, &status);
  target->exists = true;
  target->mode = status.st_mode & 07777;
  target->owner = status.st_uid;
  target->group = status.st_gid;
  if (::close(fd) != 0 && errno != EINTR && !failed(error)) error = lastError();
  return error;
}

Error PosixPlatform::checkCanCreate(const ReplaceTarget& target) {
  endRunOnCtrlC();
  if (::faccessat(target.folder, "", W_OK | X_OK, AT_EMPTY_PATH | AT_EACCESS) != 0)
    return lastError();
  return kSuccess;
}

Error PosixPlatform::createTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
  endRunOnCtrlC();
  if (canNameUnnamedFiles()) {
    int fd = ::openat(target.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary->file = fd;
      temporary->name.length = 0;
      temporary->name.bytes[0] = '\0';
      return kSuccess;
    }
    // Refused by a file system or kernel without unnamed files: a named one does as well.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return lastError();
  }
  return createNamedTemporary(target, temporary);
}

Error PosixPlatform::write(Handle file, const char* data, std::size_t size) {
  endRunOnCtrlC();
  return writeAll(file, data, size);
}

Error PosixPlatform::sync(Handle file) {
  endRunOnCtrlC();
  return ::fsync(file) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::setOwner(Handle file, unsigned owner, unsigned group) {
  endRunOnCtrlC();
  return ::fchown(file, owner, group) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::setMode(Handle file, unsigned mode) {
  endRunOnCtrlC();
  return ::fchmod(file, mode) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::nameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) {
  endRunOnCtrlC();
  if (temporary->name.length > 0) return kSuccess;
  char proc[32];
  procPath(temporary->file, proc);
  for (unsigned attempt = 0;; ++attempt) {
    EntryName name;
    temporaryName(attempt, &name);
    if (::linkat(AT_FDCWD, proc, target.folder, name.bytes, AT_SYMLINK_FOLLOW) == 0) {
      temporary->name = name;
      return kSuccess;
    }
    if (errno != EEXIST || attempt == kMostNameAttempts) return lastError();
  }
}

Error PosixPlatform::moveOver(const TemporaryFile& temporary, const ReplaceTarget& target) {
  endRunOnCtrlC();
  renameBegun_ = true;
  if (::renameat(target.folder, temporary.name.bytes, target.folder, target.name.bytes) != 0) {
    renameBegun_ = false;  // the old page is still there, and a break still means it
    return lastError();
  }
  return kSuccess;
}

Error PosixPlatform::syncFolder(Handle folder) {
  if (::fsync(folder) == 0 || errno == EINVAL) return kSuccess;
  return lastError();
}

void PosixPlatform::release(Handle handle) { ::close(handle); }

void PosixPlatform::removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) {
  ::unlinkat(target.folder, temporary.name.bytes, 0);
}

void PosixPlatform::writeConsole(std::string_view text) {
  writeAll(STDOUT_FILENO, text.data(), text.size());
}

void PosixPlatform::writeDiagnostic(std::string_view text) {
  writeAll(STDERR_FILENO, text.data(), text.size());
}

bool PosixPlatform::ctrlBreakPressed() { return ctrlBreakPending != 0; }
