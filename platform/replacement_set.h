#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replacement.h"

// Several files replaced as one, for a program that writes more than one
// (the standings, their chart and every part's page): each is checked, and
// given its content, while the program does its work; then every one is
// replaced in turn, as a Replacement replaces one file, in one stretch
// that breaks do not end. Each member only moves forward:
//
//   checked --giveContent--> ready --commitSet: replaced--> in place
//      |                       |               |
//      +-----------------------+---------------+--> kept: the old file stays
//
//   checked:  addToSet found the file replaceable and created a missing one
//             empty when asked to; nothing is held open
//   ready:    the content to put in place, held in memory (taken over
//             from the program, never copied: a set holds pages)
//   in place: renamed over the old file (a failing flush of the folder
//             after it is the member's error, with the new file in place)
//   kept:     the old file stays: the check or the replacement failed (the
//             member's step and error), the member was never given content
//             (the program found it must stay), or the member it goes
//             after was kept
//
// One rule for what a run leaves:
//   - a failure keeps the old file of its member and of the members that
//     go after it; every other member is put in place;
//   - a break before the first rename ends the run with every old file;
//     from the start of that rename on, breaks are held until every member
//     is done, so that a break's status always means the old files;
//   - a kill leaves every file whole, old or new. Only one member is under
//     way at a time, so that the set holds a folder and a file open at most
//     however many members it has, and only its temporary file can have a
//     name (from its creation where files cannot be unnamed, else only just
//     before its rename), which the next replacement in that folder removes.
enum class MemberState { kChecked, kReady, kInPlace, kKept };

constexpr std::size_t kNoMember = static_cast<std::size_t>(-1);

struct SetMember {
  std::string path;
  MemberState state = MemberState::kChecked;
  std::unique_ptr<char[]> content;
  std::size_t contentLength = 0;
  // Of the check or the replacement: where it failed, or kSuccess.
  Replacement::Step step = Replacement::kFinding;
  Error error = kSuccess;
  // The member that must be in place before this one is renamed, or kNoMember.
  std::size_t after = kNoMember;
};

struct ReplacementSet {
  explicit ReplacementSet(Platform& platform) : platform(platform) {}
  ReplacementSet(const ReplacementSet&) = delete;
  ReplacementSet& operator=(const ReplacementSet&) = delete;

  Platform& platform;
  std::vector<SetMember> members;  // in the order they are put in place, but for after
};

// Adds the file at path, as the next member, and checks it as
// findReplacement does, creating it empty when it is missing and asked to;
// returns the check's error, which leaves the member kept. A missing file
// that is to be written only where it stands is a member kept at once, with
// no error.
Error addToSet(ReplacementSet& set, const std::string& path, MissingTarget missing,
               std::size_t* member);

// The content a checked member is to get, its first length bytes; a kept
// member stays kept.
void giveContent(ReplacementSet& set, std::size_t member, std::unique_ptr<char[]> content,
                 std::size_t length);
// The same of a text.
void giveContent(ReplacementSet& set, std::size_t member, std::string_view content);

// Puts every ready member in place, in order, each member that goes after
// another right after it; every other member is kept. Returns the members
// whose replacement failed, in the order they were tried.
std::vector<std::size_t> commitSet(ReplacementSet& set);
