// Who owns what on the way to a file, for the words of a stop that a
// permission or the link rule made: a walk that follows every link, and the
// names of the accounts.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/posix_files.h"
#include "platform/posix_platform.h"
#include "platform/posix_walk.h"

namespace {

// The name on a line "name:password:uid:...", when the uid is id.
bool nameOnLine(std::string_view line, unsigned id, Text<32>* name) {
  std::size_t first = line.find(':');
  std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
  std::size_t third = second == std::string_view::npos ? second : line.find(':', second + 1);
  if (third == std::string_view::npos || third == second + 1) return false;
  unsigned long long value = 0;
  for (char c : line.substr(second + 1, third - second - 1)) {
    if (c < '0' || c > '9' || value > 0xFFFFFFFFu) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value != id) return false;
  assign(*name, line.substr(0, first));
  return true;
}

// The account's name from /etc/passwd, read directly: the C library's
// lookup would need its shared modules in a program linked statically. An
// account that only a directory service knows, or that stands beyond the
// first 64 KiB, keeps its number alone.
UserAccount accountOf(unsigned id) {
  UserAccount account{id, {}};
  static char text[65536];
  std::size_t length = 0;
  int fd = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return account;
  for (ssize_t count = 1; count > 0 && length < sizeof text;
       length += static_cast<std::size_t>(count))
    count = std::max<ssize_t>(::read(fd, text + length, sizeof text - length), 0);
  ::close(fd);
  std::string_view rest(text, length);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    if (nameOnLine(rest.substr(0, end), id, &account.name)) break;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return account;
}

// The absolute path of what fd holds, and name in it when there is one.
void absolutePath(int fd, std::string_view name, Text<4096>* path) {
  char proc[32];
  procPath(fd, proc);
  path->length = 0;
  ssize_t length = ::readlink(proc, path->bytes, sizeof path->bytes);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof path->bytes) return;
  path->length = static_cast<std::size_t>(length);
  if (name.empty()) return;
  if (view(*path) != "/") append(*path, "/");
  append(*path, name);
}

// The folder a walk could not pass, and its owner; it closes the folder.
void describeBlockingFolder(int folder, PathOwners* owners) {
  if (folder == -1) return;
  struct stat status;
  int fd = folder == AT_FDCWD ? ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC) : folder;
  if (fd >= 0 && ::fstat(fd, &status) == 0) {
    absolutePath(fd, {}, &owners->blockedBy);
    owners->blockedByOwner = {static_cast<unsigned>(status.st_uid), {}};
  }
  if (fd >= 0) ::close(fd);
}

// What a walk that reached its end met: the file, its folder, the links.
// Accounts by number; their names come when they are asked for.
void describeWalked(const Walked& walked, const WalkReport& report, PathOwners* owners) {
  owners->reached = true;
  owners->blockedBy.length = 0;
  owners->throughLinks = report.followedLinks;
  owners->linkRefused = report.refusedLink;
  owners->linkOwner = {report.refusedOwner, {}};
  owners->linkFolder = report.refusedFolder;
  owners->linkFolderOwner = {report.refusedFolderOwner, {}};
  owners->exists = walked.pinned >= 0;
  owners->leadsTo.length = 0;
  owners->folder.length = 0;
  if (owners->exists) {
    owners->owner = {static_cast<unsigned>(walked.status.st_uid), {}};
    absolutePath(walked.pinned, {}, &owners->leadsTo);
  }
  if (int folder = -1; !failed(openWalkedFolder(walked, &folder))) {
    struct stat status;
    if (::fstat(folder, &status) == 0) {
      absolutePath(folder, {}, &owners->folder);
      owners->folderOwner = {static_cast<unsigned>(status.st_uid), {}};
    }
    if (!owners->exists) absolutePath(folder, walked.name, &owners->leadsTo);
    ::close(folder);
  }
}

void nameAccounts(PathOwners* owners) {
  for (UserAccount* account :
       {&owners->user, &owners->owner, &owners->folderOwner, &owners->linkOwner,
        &owners->linkFolderOwner, &owners->blockedByOwner})
    *account = accountOf(account->id);
}

}  // namespace

Error PosixPlatform::walkKeeping(const char* path, IfMissing missing, Walked* walked,
                                 KeptWalk& kept, const WalkFrom& from, const char* step) {
  if (kept.kept && view(kept.path) == path) kept.kept = false;
  Error error = walkPathJudgingThenDescribing(step != nullptr ? step : path, missing, walked,
                                              &kept.report, from);
  if (!failed(error) || !failed(kept.report.refusal)) return error;
  if (kept.report.reached) keepWalked(path, *walked, kept);
  releaseWalk(*walked);
  return error;
}

void PosixPlatform::keepWalked(const char* path, const Walked& walked, KeptWalk& kept) {
  assign(kept.path, path);
  kept.kept = view(kept.path) == path;  // a path too long to match again is not kept
  if (!kept.kept) return;
  kept.owners.known = true;
  describeWalked(walked, kept.report, &kept.owners);
  kept.order = ++keptOrder_;
}

void PosixPlatform::describeOwners(const char* path, PathOwners* owners) {
  KeptWalk* last = nullptr;
  for (KeptWalk* kept : {&keptRead_, &keptReplace_}) {
    if (kept->kept && view(kept->path) == path && (last == nullptr || kept->order > last->order))
      last = kept;
  }
  if (last != nullptr) {
    *owners = last->owners;
  } else {
    *owners = {};
    owners->known = true;
    Walked walked;
    WalkReport report;
    if (failed(walkPath(path, IfMissing::kAllow, &walked, &report))) {
      describeBlockingFolder(report.blockedBy, owners);
    } else {
      describeWalked(walked, report, owners);
      releaseWalk(walked);
    }
  }
  owners->user = {static_cast<unsigned>(::geteuid()), {}};
  nameAccounts(owners);
}
