#include "platform/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix_files.h"
#include "platform/posix_walk.h"
#include "platform/system_error.h"
#include "platform/system_platform.h"
#include "platform/system_words.h"

Error lastError() { return systemError(errno); }

bool takeName(std::string_view text, EntryName* name) {
  if (text.empty() || text.size() >= sizeof name->bytes) return false;
  std::memcpy(name->bytes, text.data(), text.size());
  name->bytes[text.size()] = '\0';
  name->length = text.size();
  return true;
}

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

Error refusalOfType(const struct stat& status) {
  return refused(S_ISDIR(status.st_mode) ? kIsFolder : kIsSpecialFile);
}

namespace {

// Opens the file the walk pinned. Where /proc is not mounted, opens it by its
// last step again and makes sure it is still the same file.
int reopen(const Walked& walked, int flags) {
  char proc[32];
  procPath(walked.pinned, proc);
  int fd = ::open(proc, flags | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::openat(walked.base, walked.step, flags | O_CLOEXEC | O_NOFOLLOW);
  struct stat status;
  if (fd >= 0 && (::fstat(fd, &status) != 0 || status.st_dev != walked.status.st_dev ||
                  status.st_ino != walked.status.st_ino)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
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

Platform& systemPlatform() {
  installBreakHandlers();
  static PosixPlatform platform;
  return platform;
}

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<PosixPlatform>(); }

bool startedByDoubleClick() { return false; }

void waitForKey() {}

Arguments systemArguments(int argc, char** argv) { return {argc, argv}; }

Error PosixPlatform::doOpenForReading(const char* path, Handle* file) {
  Walked walked;
  if (Error error = walkKeeping(path, IfMissing::kFail, &walked, keptRead_); failed(error))
    return error;
  return openWalked(path, walked, file);
}

// From the search's own descriptor, which pins the folder it lists; what a
// refused walk met is kept under the entry's path from the working folder,
// as the words name it.
Error PosixPlatform::doOpenEntry(Handle search, const EntryName& name, Handle* file) {
  const char* path = name.bytes;
  if (entryPathStart_ > 0) {
    std::memcpy(entryPath_ + entryPathStart_, name.bytes, name.length + 1);
    path = entryPath_;
  }
  Walked walked;
  if (Error error = walkKeeping(path, IfMissing::kFail, &walked, keptRead_,
                                {static_cast<int>(search), searchPart_}, name.bytes);
      failed(error))
    return error;
  return openWalked(path, walked, file);
}

// A regular file only, pinned by the walk without being opened, so that no
// FIFO or device driver is ever asked to open.
Error PosixPlatform::openWalked(const char* path, Walked& walked, Handle* file) {
  int fd = -1;
  Error error = kSuccess;
  if (!S_ISREG(walked.status.st_mode)) {
    error = refusalOfType(walked.status);
  } else if ((fd = reopen(walked, O_RDONLY | O_NONBLOCK | O_NOCTTY)) < 0) {
    error = lastError();
    if (error.number == kAccessDenied) keepWalked(path, walked, keptRead_);
  }
  releaseWalk(walked);
  *file = fd;
  return error;
}

Error PosixPlatform::doOpenStandardInput(Handle* file) {
  int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return lastError();
  *file = fd;
  return kSuccess;
}

Error PosixPlatform::doRead(Handle file, unsigned char* buffer, std::size_t capacity,
                            std::size_t* got) {
  ssize_t count;
  do {
    count = ::read(static_cast<int>(file), buffer, capacity);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return lastError();
  *got = static_cast<std::size_t>(count);
  return kSuccess;
}

Error PosixPlatform::doSkipHole(Handle file) {
  int fd = static_cast<int>(file);
  off_t here = ::lseek(fd, 0, SEEK_CUR);
  if (here < 0) return lastError();
  if (::lseek(fd, here, SEEK_DATA) >= 0) return kSuccess;
  // ENXIO: nothing but a hole up to the end. A file system that cannot tell
  // holes apart makes the reader read the zeros after all.
  if (errno == ENXIO) return ::lseek(fd, 0, SEEK_END) >= 0 ? kSuccess : lastError();
  return errno == EINVAL ? kSuccess : lastError();
}

// Linux releases the descriptor even when close reports a failure, and
// EINTR is none at all.
Error PosixPlatform::doClose(Handle file) {
  return ::close(static_cast<int>(file)) != 0 && errno != EINTR ? lastError() : kSuccess;
}

Error PosixPlatform::doOpenSearch(const char* folder, Handle* search) {
  int fd = -1;
  searchPart_ = kTheWorkingFolder;
  entryPathStart_ = 0;
  if (std::string_view(folder) == ".") {
    fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return inPart(lastError(), kTheWorkingFolder);
  } else {
    searchPart_ = kAFolder;
    // The folder's part of its entries' paths, for the words; too long a
    // folder is not named, as its paths would not fit.
    std::string_view named(folder);
    if (named.size() < sizeof entryPath_ - sizeof(EntryName::bytes) - 1)
      entryPathStart_ =
          static_cast<std::size_t>(writePathInFolder(entryPath_, named, "") - entryPath_);
    // Walked as a file to read is, so that a link to the folder is judged alike.
    Walked walked;
    if (Error error = walkKeeping(folder, IfMissing::kFail, &walked, keptRead_); failed(error))
      return error;
    Error error = kSuccess;
    if (!S_ISDIR(walked.status.st_mode)) {
      error = systemError(ENOTDIR);
    } else if ((fd = reopen(walked, O_RDONLY | O_DIRECTORY)) < 0) {
      error = lastError();
      if (error.number == kAccessDenied) keepWalked(folder, walked, keptRead_);
    }
    releaseWalk(walked);
    if (failed(error)) return error;
  }
  entriesLength_ = 0;
  entriesPosition_ = 0;
  *search = fd;
  return kSuccess;
}

Error PosixPlatform::doNextEntry(Handle search, EntryName* name, bool* found) {
  for (;;) {
    if (entriesPosition_ == entriesLength_) {
      // Read directly rather than through readdir, which takes a failing
      // read (ENOENT from a folder rebuilt meanwhile, or a network file
      // system) for the end of the entries.
      ssize_t count = ::getdents64(static_cast<int>(search), entries_, sizeof entries_);
      if (count < 0) return inPart(lastError(), kTheWorkingFolder);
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

void PosixPlatform::release(Handle handle) { ::close(static_cast<int>(handle)); }

// Words that cannot be written have nowhere else to go; the run's status
// still says how it ended.
void PosixPlatform::writeConsole(std::string_view text) {
  static_cast<void>(writeAll(STDOUT_FILENO, text.data(), text.size()));
}

void PosixPlatform::writeDiagnostic(std::string_view text) {
  static_cast<void>(writeAll(STDERR_FILENO, text.data(), text.size()));
}

Error PosixPlatform::doWrite(Handle file, const char* data, std::size_t size) {
  return writeAll(static_cast<int>(file), data, size);
}
