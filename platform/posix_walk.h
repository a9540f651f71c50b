#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "base/error.h"
#include "platform/platform.h"

// Where a walk of a path ended: the file it names, pinned, and the folder
// that holds it. Every open of the tools goes through one walk, so that one
// rule judges every symbolic link on the way.
struct Walked {
  int base;       // AT_FDCWD, the folder the walk started from, or a folder it opened
  bool ownsBase;  // the walk opened base, and releaseWalk closes it
  // The last step, relative to base: "." and ".." parts, then name; in
  // stepBuffer, or the path itself when that was a bare name.
  const char* step;
  char stepBuffer[4096 + 2];
  std::size_t prefixLength;  // of the "." and ".." parts at the start of step
  std::string_view name;     // the last part of the path, in the folder that holds it
  int pinned;                // an O_PATH descriptor of the file; -1 when it is missing
  struct stat status;        // the file's own, when it is there
  bool lastNameIsLink;       // the path's last name was a symbolic link, followed
};

enum class IfMissing { kFail, kAllow };

// Where a walk starts: the working folder, or an open folder that stays the
// caller's (a folder being read, for its entries), which a failure about
// that folder itself is about as part.
struct WalkFrom {
  int folder = AT_FDCWD;
  FailedPart part = kTheWorkingFolder;
};

// What a walk that describes a path, rather than judging it, found on the
// way, for the words of a stop: it follows every link, and notes the first
// one that the rule would refuse.
struct WalkReport {
  bool followedLinks;
  bool refusedLink;
  unsigned refusedOwner;  // of that link
  // The folder that link stands in, when it is refused for where it stands;
  // empty otherwise.
  Text<4096> refusedFolder;
  unsigned refusedFolderOwner;
  // A folder on the way that the user may not pass through (EACCES): left
  // open in blockedBy, or AT_FDCWD for the working folder, -1 for none;
  // the one who asked for the report closes it. (Never for a walk that
  // judges and then describes.)
  int blockedBy;
  // For a walk that judges and then describes: what it refused, the first
  // refusal (kSuccess for none), and whether it got to the end.
  Error refusal;
  bool reached;
};

// Walks path one part at a time from the working folder, so that no
// symbolic link is ever followed by the kernel unjudged: a link is followed
// only when the user running the tool made it, or the owner of what it
// leads to did, as web servers follow links with SymLinksIfOwnerMatch. A
// link leads to what its chain ends at; for a missing last part (allowed
// for a file about to be created) that is the user running the tool. At
// most 40 links are followed, as the kernel's own walk does.
// With a report, the walk refuses no link and no second name, and says in
// the report what it would have refused.
Error walkPath(const char* path, IfMissing missing, Walked* walked, WalkReport* report = nullptr,
               const WalkFrom& from = {});

// Judges as walkPath without a report, but a walk that refuses goes on to
// its end as a describing one does, so that walked and report tell what this
// very walk met, even if the path is changed meanwhile: then it returns
// report->refusal, and walked holds its end as after a success (when
// report->reached; nothing otherwise), for the caller to describe and release.
Error walkPathJudgingThenDescribing(const char* path, IfMissing missing, Walked* walked,
                                    WalkReport* report, const WalkFrom& from = {});

// Closes what the walk holds open.
void releaseWalk(Walked& walked);

// Opens the folder that holds the file, for reading, so that it can be flushed.
Error openWalkedFolder(const Walked& walked, int* folder);
