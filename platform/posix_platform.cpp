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

// The old system noticed Ctrl-C during its own calls; so do we, at the start of each.
void endRunOnCtrlC() {
  if (ctrlCPending) throw KeyboardBreak{};
}

Error lastError() { return systemError(errno); }

void handleUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction previous;
  if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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

// Opens the folder that holds path, relative to base, and gives the name of
// path within it: "a/b/c" is c in a/b, "c" is c in base itself.
Error openFolderOf(int base, const char* path, int* folder, EntryName* name) {
  std::string_view text(path);
  std::size_t slash = text.rfind('/');
  std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
  if (!takeName(last, name)) return systemError(last.empty() ? EISDIR : ENAMETOOLONG);
  char folderPath[kLinkTextCapacity] = ".";
  if (slash != std::string_view::npos) {
    std::size_t length = slash == 0 ? 1 : slash;  // "/c" is c in "/"
    if (length >= sizeof folderPath) return systemError(ENAMETOOLONG);
    std::memcpy(folderPath, path, length);
    folderPath[length] = '\0';
  }
  *folder = ::openat(base, folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return *folder < 0 ? lastError() : kSuccess;
}

// Moves from a symbolic link to the file it names, which may be in another folder.
Error followLink(ReplaceTarget* target) {
  char text[kLinkTextCapacity];
  ssize_t length = ::readlinkat(target->folder, target->name.bytes, text, sizeof text - 1);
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

// An existing target must be a regular file this process may write: proved
// by opening it for writing, since permission bits alone do not say so for
// access lists, read-only mounts or another user's file. Root may write any
// file, so a page without any write bit is refused on its mode as well.
Error checkWritable(const ReplaceTarget& target, const struct stat& status) {
  if (!S_ISREG(status.st_mode) || (status.st_mode & 0222) == 0) return systemError(EACCES);
  int fd = ::openat(target.folder, target.name.bytes,
                    O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return lastError();
  ::close(fd);
  return kSuccess;
}

Error resolveTarget(ReplaceTarget* target) {
  for (int links = 0;; ++links) {
    struct stat status;
    if (::fstatat(target->folder, target->name.bytes, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return lastError();
      target->exists = false;
      return kSuccess;
    }
    if (!S_ISLNK(status.st_mode)) {
      target->exists = true;
      target->mode = status.st_mode & 07777;
      return checkWritable(*target, status);
    }
    if (links == kMostLinks) return systemError(ELOOP);
    if (Error error = followLink(target); failed(error)) return error;
  }
}

// Names no other process is likely to pick at the same moment; creating with
// O_EXCL makes sure of it.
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
  handleUnlessIgnored(SIGINT, onCtrlC);
  handleUnlessIgnored(SIGTERM, onCtrlC);
  handleUnlessIgnored(SIGHUP, onCtrlC);
  handleUnlessIgnored(SIGQUIT, onCtrlBreak);
  // A break that arrived while a parent held it blocked is acted on now, not lost.
  sigset_t breaks;
  sigemptyset(&breaks);
  for (int signal : kBreakSignals) sigaddset(&breaks, signal);
  sigprocmask(SIG_UNBLOCK, &breaks, nullptr);
}

Error PosixPlatform::openForReading(const char* path, Handle* file) {
  endRunOnCtrlC();
  // O_NONBLOCK so that a FIFO named like a result file cannot hang the run.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return lastError();
  struct stat status;
  Error error = kSuccess;
  if (::fstat(fd, &status) != 0) {
    error = lastError();
  } else if (!S_ISREG(status.st_mode)) {
    error = systemError(EACCES);
  }
  if (failed(error)) {
    ::close(fd);
    return error;
  }
  *file = fd;
  return kSuccess;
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
      // read for the end of the entries.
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
  Error error = ::fstat(fd, &status) == 0 ? kSuccess : lastError();
  target->exists = true;
  target->mode = status.st_mode & 07777;
  if (::close(fd) != 0 && errno != EINTR && !failed(error)) error = lastError();
  return error;
}

Error PosixPlatform::createTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
  endRunOnCtrlC();
  for (unsigned attempt = 0;; ++attempt) {
    temporaryName(attempt, &temporary->name);
    int fd = ::openat(target.folder, temporary->name.bytes,
                      O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary->file = fd;
      return kSuccess;
    }
    if (errno != EEXIST || attempt == 100) return lastError();
  }
}

Error PosixPlatform::write(Handle file, const char* data, std::size_t size) {
  endRunOnCtrlC();
  return writeAll(file, data, size);
}

Error PosixPlatform::sync(Handle file) {
  endRunOnCtrlC();
  return ::fsync(file) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::setMode(Handle file, unsigned mode) {
  endRunOnCtrlC();
  return ::fchmod(file, mode) == 0 ? kSuccess : lastError();
}

Error PosixPlatform::moveOver(const TemporaryFile& temporary, const ReplaceTarget& target) {
  endRunOnCtrlC();
  if (::renameat(target.folder, temporary.name.bytes, target.folder, target.name.bytes) != 0)
    return lastError();
  return kSuccess;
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
