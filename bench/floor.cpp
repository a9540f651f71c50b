// The floor of a run: the same system calls that scoreboard makes on a
// contest, in the same order, and no other work. It reads the directory file
// and every result file through a 4 KiB buffer, lists the working directory,
// and replaces index.htm with as many bytes as it holds: checked, written to
// a temporary file, flushed, given the old mode, closed and renamed. Run it
// in a contest's working directory after scoreboard has written the page.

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

void readWhole(int folder, const char* name) {
  int fd = openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status;
  fstat(fd, &status);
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
  struct stat status;
  fstatat(folder, "index.htm", &status, AT_SYMLINK_NOFOLLOW);
  int check = openat(folder, "index.htm", O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  close(check);
  int fd = openat(folder, ".floor.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  std::size_t size = static_cast<std::size_t>(status.st_size);
  if (size > sizeof page) size = sizeof page;
  if (write(fd, page, size) != static_cast<ssize_t>(size)) std::perror("floor: write");
  fsync(fd);
  fchmod(fd, status.st_mode & 07777);
  close(fd);
  renameat(folder, ".floor.tmp", folder, "index.htm");
  close(folder);
}

}  // namespace

int main() {
  readWhole(AT_FDCWD, "../db.dat");
  readResults();
  replacePage();
  return 0;
}
