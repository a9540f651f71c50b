#include "platform/posix_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_error.h"

namespace {

volatile sig_atomic_t ctrlCPending = 0;
volatile sig_atomic_t ctrlBreakPending = 0;

void onCtrlC(int) { ctrlCPending = 1; }
void onCtrlBreak(int) { ctrlBreakPending = 1; }

// The old system noticed Ctrl-C during its own calls; so do we, at the start of each.
void endRunOnCtrlC() {
  if (ctrlCPending) throw KeyboardBreak{};
}

int lastError() { return dosErrorFromErrno(errno); }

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

int PosixPlatform::openForReading(const char* path, Handle* file) {
  endRunOnCtrlC();
  // O_NONBLOCK so that a FIFO named like a result file cannot hang the run.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return lastError();
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    int error = lastError();
    ::close(fd);
    return error;
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  *file = fd;
  return kDosOk;
}

int PosixPlatform::read(Handle file, unsigned char* buffer, std::size_t capacity,
                        std::size_t* got) {
  endRunOnCtrlC();
  ssize_t count;
  do {
    count = ::read(file, buffer, capacity);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return lastError();
  *got = static_cast<std::size_t>(count);
  return kDosOk;
}

int PosixPlatform::close(Handle file) {
  endRunOnCtrlC();
  // Linux releases the descriptor even when close reports EINTR, so that is no failure.
  if (::close(file) != 0 && errno != EINTR) return lastError();
  return kDosOk;
}

int PosixPlatform::openSearch(Handle* search) {
  endRunOnCtrlC();
  search_ = ::opendir(".");
  if (search_ == nullptr) return lastError();
  *search = 0;
  return kDosOk;
}

int PosixPlatform::nextEntry(Handle, EntryName* name, bool* found) {
  endRunOnCtrlC();
  errno = 0;
  const dirent* entry = ::readdir(search_);
  if (entry == nullptr) {
    *found = false;
    return errno == 0 ? kDosOk : lastError();
  }
  std::size_t length = std::strlen(entry->d_name);
  if (length >= sizeof name->bytes) length = sizeof name->bytes - 1;
  std::memcpy(name->bytes, entry->d_name, length);
  name->bytes[length] = '\0';
  name->length = length;
  *found = true;
  return kDosOk;
}

void PosixPlatform::closeSearch(Handle) {
  if (search_ != nullptr) ::closedir(search_);
  search_ = nullptr;
}

int PosixPlatform::prepareReplacement(const char* path, ReplaceTarget* target) {
  endRunOnCtrlC();
  // Looked at first, so that a FIFO or device there is refused like a directory
  // rather than opened, which would fail as "not ready" or wait for a peer.
  struct stat existing;
  bool existed = ::stat(path, &existing) == 0;
  target->created = false;
  if (existed && !S_ISREG(existing.st_mode)) return kDosAccessDenied;
  int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return lastError();
  struct stat status;
  int error = kDosOk;
  if (::fstat(fd, &status) != 0) {
    error = lastError();
  } else if (!S_ISREG(status.st_mode) || (status.st_mode & 0222) == 0) {
    // Checked on the mode bits, because root could otherwise write a read-only page.
    error = kDosAccessDenied;
  } else if (::realpath(path, target->path) == nullptr) {
    error = lastError();
  }
  target->mode = status.st_mode & 07777;
  if (::close(fd) != 0 && errno != EINTR && error == kDosOk) error = lastError();
  target->created = error == kDosOk && !existed;
  return error;
}

int PosixPlatform::createTemporaryBeside(const char* path, char (&temporaryPath)[kPathCapacity],
                                         Handle* file) {
  endRunOnCtrlC();
  static constexpr char kPattern[] = ".scoreboard-XXXXXX.tmp";
  const char* slash = std::strrchr(path, '/');
  std::size_t directoryLength = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
  if (directoryLength + sizeof kPattern > kPathCapacity) return kDosPathNotFound;
  std::memcpy(temporaryPath, path, directoryLength);
  std::memcpy(temporaryPath + directoryLength, kPattern, sizeof kPattern);
  int fd = ::mkostemps(temporaryPath, 4, O_CLOEXEC);
  if (fd < 0) return lastError();
  *file = fd;
  return kDosOk;
}

int PosixPlatform::write(Handle file, const char* data, std::size_t size) {
  endRunOnCtrlC();
  while (size > 0) {
    ssize_t count = ::write(file, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return lastError();
    if (count == 0) return kDosShortWrite;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return kDosOk;
}

int PosixPlatform::sync(Handle file) {
  endRunOnCtrlC();
  return ::fsync(file) == 0 ? kDosOk : lastError();
}

int PosixPlatform::setMode(Handle file, unsigned mode) {
  endRunOnCtrlC();
  return ::fchmod(file, mode) == 0 ? kDosOk : lastError();
}

int PosixPlatform::rename(const char* from, const char* to) {
  endRunOnCtrlC();
  return ::rename(from, to) == 0 ? kDosOk : lastError();
}

void PosixPlatform::discardFile(Handle file) { ::close(file); }

void PosixPlatform::remove(const char* path) { ::unlink(path); }

namespace {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t count = ::write(fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

}  // namespace

void PosixPlatform::writeConsole(std::string_view text) { writeAll(STDOUT_FILENO, text); }

void PosixPlatform::writeDiagnostic(std::string_view text) { writeAll(STDERR_FILENO, text); }

bool PosixPlatform::ctrlBreakPressed() { return ctrlBreakPending != 0; }
