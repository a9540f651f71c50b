// The rules a walk judges each step by: whose symbolic link is followed, and
// whose second name of a file is taken, by who may have put it where it stands.

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix_files.h"
#include "platform/posix_walk_state.h"

namespace {

// A symbolic link is followed only when the user running the tool made it,
// or the owner of what it leads to did: otherwise whoever may write a folder
// could make a run with more rights than theirs read or replace any file.
bool mayFollow(unsigned linkOwner, unsigned fileOwner) {
  return linkOwner == ::geteuid() || linkOwner == fileOwner;
}

// A refusal of a walk that judges; a describing one notes the first and goes on.
Error refuse(Walk& walk, Refusal why) {
  if (walk.report == nullptr) return refused(why);
  if (walk.judging && !failed(walk.report->refusal)) walk.report->refusal = refused(why);
  return kSuccess;
}

// Whether somebody the run cannot take at their word may have put a name
// into the folder that holds the step: anyone in its group or beyond through
// its write bits, or its owner, unless that is owner (whose name it is),
// root (who may make any file or link anyone's) or the user running the tool
// (who reaches nothing by its own doing that it could not open itself).
Error othersMayWrite(const Walk& walk, const Walked& walked, unsigned owner, bool* others,
                     struct stat* status) {
  char folder[sizeof walked.stepBuffer];
  holderPath(walked, folder);
  if (::fstatat(walk.base, folder, status, 0) != 0) return lastError();
  bool trusted = status->st_uid == owner || status->st_uid == 0 || status->st_uid == ::geteuid();
  *others = (status->st_mode & 022) != 0 || !trusted;
  return kSuccess;
}

// The absolute path of the folder that holds the step, for a report.
void noteHolder(const Walk& walk, const Walked& walked, Text<4096>* path) {
  char folder[sizeof walked.stepBuffer];
  holderPath(walked, folder);
  path->length = 0;
  int fd = ::openat(walk.base, folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  char proc[32];
  procPath(fd, proc);
  ssize_t length = ::readlink(proc, path->bytes, sizeof path->bytes);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof path->bytes)
    path->length = static_cast<std::size_t>(length);
  ::close(fd);
}

}  // namespace

void holderPath(const Walked& walked, char (&path)[sizeof walked.stepBuffer]) {
  std::size_t length = walked.prefixLength;
  if (length == 0)
    path[length++] = '.';
  else
    std::memcpy(path, walked.step, length);
  path[length] = '\0';
}

// A refusal of the link rule, or for a walk that describes, the first such
// link noted and followed all the same.
Error refuseLink(Walk& walk, Refusal why, unsigned linkOwner) {
  if (walk.report != nullptr && !walk.report->refusedLink) {
    walk.report->refusedLink = true;
    walk.report->refusedOwner = linkOwner;
  }
  return refuse(walk, why);
}

// Judges the links whose text is used up against the owner of what the walk reached.
Error judgeLinks(Walk& walk, unsigned owner) {
  while (walk.pendingCount > 0 && walk.pending[walk.pendingCount - 1].leftAfter >= left(walk)) {
    unsigned linkOwner = walk.pending[--walk.pendingCount].owner;
    if (mayFollow(linkOwner, owner)) continue;
    if (Error error = refuseLink(walk, kForeignLink, linkOwner); failed(error)) return error;
  }
  return kSuccess;
}

// A file of more than one name, in a folder that others than the file's
// owner may write, may have been linked there by one of them, as a hard link
// to a file of root's is where fs.protected_hardlinks is 0: then the name
// is nobody's word for the file. The organiser's own second name for their
// file in their own folder is.
Error judgeOtherNames(Walk& walk, const Walked& walked) {
  if (!S_ISREG(walked.status.st_mode) || walked.status.st_nlink <= 1) return kSuccess;
  if (walk.report != nullptr && !walk.judging) return kSuccess;
  bool others = false;
  struct stat folder;
  if (Error error = othersMayWrite(walk, walked, walked.status.st_uid, &others, &folder);
      failed(error))
    return error;
  return others ? refuse(walk, kForeignHardLink) : kSuccess;
}

// A symbolic link keeps its owner when it is renamed, so that one its owner
// made for another folder may have been moved here by whoever may write this
// one: the owner vouches for its text, not for where it stands. So a link in
// a folder that others than its owner may write is nobody's word either.
Error judgeLinkFolder(Walk& walk, const Walked& walked) {
  bool others = false;
  struct stat folder;
  if (Error error = othersMayWrite(walk, walked, walked.status.st_uid, &others, &folder);
      failed(error))
    return error;
  if (!others) return kSuccess;
  if (walk.report != nullptr && !walk.report->refusedLink) {
    noteHolder(walk, walked, &walk.report->refusedFolder);
    walk.report->refusedFolderOwner = folder.st_uid;
  }
  return refuseLink(walk, kLinkInOthersFolder, walked.status.st_uid);
}
