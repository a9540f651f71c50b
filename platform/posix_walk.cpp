#include "platform/posix_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/posix_files.h"
#include "platform/posix_walk_state.h"
#include "platform/system_error.h"

namespace {

void skipSlashes(Walk& walk) {
  while (walk.start < kTextCapacity && walk.text[walk.start] == '/') ++walk.start;
}

// Puts text in front of what is left, with a slash between them.
bool prepend(Walk& walk, std::string_view text) {
  std::size_t slash = left(walk) > 0 ? 1 : 0;
  if (text.size() + slash > walk.start) return false;
  walk.start -= text.size() + slash;
  std::memcpy(walk.text + walk.start, text.data(), text.size());
  if (slash != 0) walk.text[walk.start + text.size()] = '/';
  return true;
}

void setBase(Walk& walk, int folder) {
  if (walk.base != AT_FDCWD && walk.base != walk.origin) ::close(walk.base);
  walk.base = folder;
}

// The next step into walked->step: any "." and ".." parts, which are never
// links and so ride along at no cost of a call, then one name.
void takeStep(Walk& walk, Walked* walked) {
  std::size_t length = 0;
  walked->prefixLength = 0;
  walked->step = walked->stepBuffer;
  for (;;) {
    skipSlashes(walk);
    std::string_view rest(walk.text + walk.start, left(walk));
    std::string_view part = rest.substr(0, rest.find('/'));
    walk.start += part.size();
    std::memcpy(walked->stepBuffer + length, part.data(), part.size());
    length += part.size();
    skipSlashes(walk);
    if ((part == "." || part == "..") && left(walk) > 0) {
      walked->stepBuffer[length++] = '/';
      walked->prefixLength = length;
      continue;
    }
    walked->stepBuffer[length] = '\0';
    walked->name = std::string_view(walked->stepBuffer + length - part.size(), part.size());
    return;
  }
}

// Which folder a failure is about: the one that holds the step, unless the
// step is a folder on the way itself.
FailedPart partOf(int errnoValue, bool last, const Walk& walk, const Walked& walked) {
  bool holderIsOrigin = walk.base == walk.origin && walked.prefixLength == 0;
  // An O_PATH open needs only the right to search the folders it passes.
  if (errnoValue == EACCES) return holderIsOrigin ? walk.originPart : kAFolder;
  return last ? kTheFile : kAFolder;
}

// Reads the link that fd pins and puts its text in front of what is left; a
// relative one is read from the folder that holds the link.
Error followLink(Walk& walk, int fd, const Walked& walked) {
  char text[kTextCapacity];
  ssize_t length = ::readlinkat(fd, "", text, sizeof text);
  if (length < 0) return lastError();
  if (static_cast<std::size_t>(length) == sizeof text) return systemError(ENAMETOOLONG);
  std::string_view target(text, static_cast<std::size_t>(length));
  if (!prepend(walk, target)) return systemError(ENAMETOOLONG);
  if (target.starts_with('/')) {
    int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return lastError();
    setBase(walk, root);
    skipSlashes(walk);
    return kSuccess;
  }
  std::string_view dots(walked.step, walked.prefixLength);
  if (!dots.empty() && !prepend(walk, dots.substr(0, dots.size() - 1)))
    return systemError(ENAMETOOLONG);
  return kSuccess;
}

// A descriptor the walk opened, closed on every way out unless handed on.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int handOn() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Pins the step in walked and judges what it found; *done when the walk is over.
Error pinStep(Walk& walk, IfMissing missing, Walked* walked, bool* done) {
  bool last = left(walk) == 0;
  OwnedFd fd(::openat(walk.base, walked->step, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    int errnoValue = errno;
    if (errnoValue == ENOENT && last && missing == IfMissing::kAllow && !walked->name.empty()) {
      walked->pinned = -1;
      *done = true;
      return judgeLinks(walk, ::geteuid());
    }
    return inPart(systemError(errnoValue), partOf(errnoValue, last, walk, *walked));
  }
  if (::fstat(fd.get(), &walked->status) != 0) return lastError();
  if (S_ISLNK(walked->status.st_mode)) {
    // Its owner vouches for one name only: another was linked to it by
    // whoever could write that name's folder.
    if (walked->status.st_nlink > 1) {
      if (Error error = refuseLink(walk, kLinkOfManyNames, walked->status.st_uid); failed(error))
        return error;
    }
    if (Error error = judgeLinkFolder(walk, *walked); failed(error)) return error;
    if (++walk.followed > kMostLinks) return systemError(ELOOP);
    if (last) walked->lastNameIsLink = true;
    // Fewer links are pending than were followed, so there is room for this one.
    walk.pending[walk.pendingCount] = {walked->status.st_uid, left(walk)};
    Error error = followLink(walk, fd.get(), *walked);
    if (!failed(error)) ++walk.pendingCount;
    return error;
  }
  if (!last) {
    if (!S_ISDIR(walked->status.st_mode)) return inPart(systemError(ENOTDIR), kAFolder);
    setBase(walk, fd.handOn());
    return judgeLinks(walk, walked->status.st_uid);
  }
  if (Error error = judgeLinks(walk, walked->status.st_uid); failed(error)) return error;
  if (Error error = judgeOtherNames(walk, *walked); failed(error)) return error;
  if (walked->name.empty()) return systemError(ENAMETOOLONG);
  walked->pinned = fd.handOn();
  *done = true;
  return kSuccess;
}

}  // namespace

namespace {

Error walkAs(const char* path, IfMissing missing, Walked* walked, WalkReport* report, bool judging,
             const WalkFrom& from) {
  Walk walk;
  walk.start = kTextCapacity;
  walk.pendingCount = 0;
  walk.followed = 0;
  walk.base = from.folder;
  walk.origin = from.folder;
  walk.originPart = from.part;
  walk.report = report;
  walk.judging = judging;
  if (report != nullptr) {
    report->followedLinks = false;
    report->refusedLink = false;
    report->refusedFolder.length = 0;
    report->blockedBy = -1;
    report->refusal = kSuccess;
  }
  walked->pinned = -1;
  walked->lastNameIsLink = false;
  std::string_view whole(path);
  bool done = false;
  Error error = kSuccess;
  // A bare name, as every result file is, is its own first step, pinned with
  // no copy of the path and no parsing of it, since a run opens thousands.
  if (whole.find('/') == std::string_view::npos && whole != "." && whole != "..") {
    walked->step = path;
    walked->name = whole;
    walked->prefixLength = 0;
    error = pinStep(walk, missing, walked, &done);
  } else if (!prepend(walk, whole)) {
    return systemError(ENAMETOOLONG);
  } else if (whole.starts_with('/')) {
    int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return lastError();
    walk.base = root;
  }
  while (!failed(error) && !done) {
    takeStep(walk, walked);
    error = pinStep(walk, missing, walked, &done);
  }
  if (failed(error)) {
    // The folder that denied the step its search, for the words of who owns it.
    if (report != nullptr && !judging && error.systemError == EACCES &&
        (walk.base != walk.origin || walk.origin == AT_FDCWD)) {
      report->blockedBy = walk.base;
      return error;
    }
    setBase(walk, walk.origin);
    return error;
  }
  walked->base = walk.base;
  walked->ownsBase = walk.base != AT_FDCWD && walk.base != walk.origin;
  if (report != nullptr) report->followedLinks = walk.followed > 0;
  return kSuccess;
}

}  // namespace

Error walkPath(const char* path, IfMissing missing, Walked* walked, WalkReport* report,
               const WalkFrom& from) {
  return walkAs(path, missing, walked, report, false, from);
}

Error walkPathJudgingThenDescribing(const char* path, IfMissing missing, Walked* walked,
                                    WalkReport* report, const WalkFrom& from) {
  Error error = walkAs(path, missing, walked, report, true, from);
  report->reached = !failed(error);
  if (report->reached) return report->refusal;
  // A refused walk that cannot go on is refused all the same, as a walk that
  // only judges would have stopped at its refusal.
  walked->pinned = -1;
  walked->base = AT_FDCWD;
  walked->ownsBase = false;
  return failed(report->refusal) ? report->refusal : error;
}

void releaseWalk(Walked& walked) {
  if (walked.pinned >= 0) ::close(walked.pinned);
  if (walked.ownsBase) ::close(walked.base);
  walked.pinned = -1;
  walked.base = AT_FDCWD;
  walked.ownsBase = false;
}

Error openWalkedFolder(const Walked& walked, int* folder) {
  char path[sizeof walked.stepBuffer];
  holderPath(walked, path);
  *folder = ::openat(walked.base, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (*folder >= 0) return kSuccess;
  bool working = walked.base == AT_FDCWD && walked.prefixLength == 0;
  return inPart(lastError(), working ? kTheWorkingFolder : kAFolder);
}
