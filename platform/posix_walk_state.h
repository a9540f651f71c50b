#pragma once

// The state of one walk of a path, shared by the walk itself
// (posix_walk.cpp) and the rules that judge what it meets
// (posix_walk_rules.cpp); nothing outside the walk sees it.

#include <cstddef>

#include "platform/posix_walk.h"

constexpr int kMostLinks = 40;               // as the kernel's own walk follows at most
constexpr std::size_t kTextCapacity = 4096;  // PATH_MAX

// A link followed on the way, judged once the walk has used up its text:
// when no more of the path is left than was left just after the link.
struct PendingLink {
  unsigned owner;
  std::size_t leftAfter;
};

// The path still to walk is the end of text, from start; a link's text goes
// in front of it, so that what was left after the link stays where it was.
struct Walk {
  char text[kTextCapacity];
  std::size_t start;
  PendingLink pending[kMostLinks];
  int pendingCount;
  int followed;
  int base;               // AT_FDCWD, the origin, or a folder the walk owns
  int origin;             // the folder the walk started from, which it does not own
  FailedPart originPart;  // which folder the origin is, for the words
  WalkReport* report;     // for a walk that describes rather than judges
  bool judging;           // a describing walk that refuses what the rule refuses all the same
};

// How much of the path is still to walk.
inline std::size_t left(const Walk& walk) { return kTextCapacity - walk.start; }

// The folder that holds the step, relative to the walk's base: its "." and
// ".." parts, or "." for a bare name.
void holderPath(const Walked& walked, char (&path)[sizeof walked.stepBuffer]);

// The rules a walk judges each step by; each returns the refusal of a walk
// that judges, and for one that describes notes it in the report instead.

// Judges the links whose text is used up against the owner of what the walk reached.
Error judgeLinks(Walk& walk, unsigned owner);
// A refusal of the link rule, or for a walk that describes, the first such
// link noted and followed all the same.
Error refuseLink(Walk& walk, Refusal why, unsigned linkOwner);
// A second name of a file in a folder others may write.
Error judgeOtherNames(Walk& walk, const Walked& walked);
// A symbolic link in a folder others than its owner may write.
Error judgeLinkFolder(Walk& walk, const Walked& walked);
