#pragma once

#include <sys/stat.h>

#include <string_view>

#include "base/error.h"
#include "platform/platform.h"

// Where a walk of a path ended: the file it names, pinned, and the folder
// that holds it. Every open of the tools goes through one walk, so that one
// rule judges every symbolic link on the way.
struct Walked {
  int base;  // AT_FDCWD, the folder the walk started from, or a folder it opened and owns
  bool ownsBase;
  // The last step, relative to base: "." and ".." parts, then name; in
  // stepBuffer, or the path itself when that was a bare name.
  const char* step;
  char stepBuffer[4096 + 2];
  std::size_t prefixLength;  // of the "." and ".." parts at the start of step
  std::string_view name;     // the last part of the path, in the folder that holds it
  int pinned;                // an O_PATH descriptor of the file; -1 when it is missing
  struct stat status;        // the file's own, when it is there
};

enum class IfMissing { kFail, kAllow };

// What a walk that describes a path, rather than judging it, found on the
// way, for the words of a stop: it follows every link, and notes the first
// one that the rule would refuse.
struct WalkReport {
  bool followedLinks;
  bool refusedLink;
  unsigned refusedOwner;  // of that link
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
Error walkPath(const char* path, IfMissing missing, Walked* walked, WalkReport* report = nullptr);

// The same walk of a name in folder, an open folder that stays the
// caller's, as of a path from it: for the entries of a folder being read.
// A failure about the folder itself is about folderPart.
Error walkNameIn(int folder, FailedPart folderPart, const char* name, Walked* walked);

// Closes what the walk holds open.
void releaseWalk(Walked& walked);

// Opens the folder that holds the file, for reading, so that it can be flushed.
Error openWalkedFolder(const Walked& walked, int* folder);
