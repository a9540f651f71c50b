// The floor of a run: the same system calls that scoreboard makes on a
// contest, in the same order, and no other work. It reads the directory file
// and every result file through a 4 KiB buffer (each pinned, then opened
// through /proc), lists the working directory, and replaces index.htm with
// as many bytes as it holds: checked, written to an unnamed file, flushed,
// given the old owner and mode, named, closed and renamed, and the folder
// flushed. Run it in a contest's working directory after scoreboard has
// written the page.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

unsigned char buffer[4096];
char page[128 * 1024];
alignas(8) unsigned char entries[8192];

// "/proc/self/fd/N" without printf, which would be work of its own.
void procPath(int fd, char (&path)[32]) {
  static constexpr char kPrefix[] = "/proc/self/fd/";
  std::memcpy(path, kPrefix, sizeof kPrefix - 1);
  char* to = path + sizeof kPrefix - 1;
  if (fd >= 10) *to++ = static_cast<char>('0' + fd / 10);
  *to++ = static_cast<char>('0' + fd % 10);
  *to = '\0';
}

void readWhole(int folder, const char* name) {
  int pinned = openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (pinned < 0) return;
  struct stat status;
  fstat(pinned, &status);
  char proc[32];
  procPath(pinned, proc);
  int fd = open(proc, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  close(pinned);
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

bool endsInTxt(const char* name) {
  std::size_t length = std::strlen(name);
  return length > 4 && strcasecmp(name + length - 4, ".txt") == 0;
}

void readResults() {
  int search = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (;;) {
    ssize_t count = getdents64(search, entries, sizeof entries);
    if (count <= 0) break;
    for (ssize_t at = 0; at < count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      if (endsInTxt(entry->d_name)) readWhole(AT_FDCWD, entry->d_name);
    }
  }
  close(search);
}

void replacePage() {
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int pinned = openat(folder, "index.htm", O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat status;
  fstat(pinned, &status);
  faccessat(pinned, "", W_OK, AT_EMPTY_PATH | AT_EACCESS);
  close(pinned);
  access("/proc/self/fd", X_OK);
  int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  std::size_t size = static_cast<std::size_t>(status.st_size);
  if (size > sizeof page) size = sizeof page;
  if (write(fd, page, size) != static_cast<ssize_t>(size)) std::perror("floor: write");
  fsync(fd);
  fchown(fd, status.st_uid, status.st_gid);
  fchmod(fd, status.st_mode & 07777);
  char proc[32];
  procPath(fd, proc);
  linkat(AT_FDCWD, proc, folder, ".floor.tmp", AT_SYMLINK_FOLLOW);
  close(fd);
  renameat(folder, ".floor.tmp", folder, "index.htm");
  fsync(folder);
  close(folder);
}

}  // namespace

int main() {
  readWhole(AT_FDCWD, "../db.dat");
  readResults();
  replacePage();
  return 0;
}
