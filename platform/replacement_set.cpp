#include "platform/replacement_set.h"

#include <cstring>
#include <optional>
#include <utility>

#include "platform/held_breaks.h"

namespace {

void keep(SetMember& member, const Replacement& replacement, const Error& error) {
  member.state = MemberState::kKept;
  member.step = replacement.step;
  member.error = error;
}

// One member's whole replacement, found again as it is now: a file
// created empty by the check is there, one removed since is made again.
// Breaks are held from the start of the first rename, which is where the
// set begins to put its files in place.
void replaceMember(SetMember& member, Platform& platform, std::optional<HeldBreaks>& held) {
  Replacement replacement(platform);
  const char* path = member.path.c_str();
  if (Error error = beginReplacement(replacement, path, MissingTarget::kLeaveMissing);
      failed(error))
    return keep(member, replacement, error);
  if (Error error = completeReplacement(replacement, member.content.get(), member.contentLength);
      failed(error))
    return keep(member, replacement, error);
  if (!held) held.emplace(platform);
  Error error = commitReplacement(replacement);
  if (replacement.state != Replacement::kRenamed) return keep(member, replacement, error);
  member.state = MemberState::kInPlace;
  member.step = replacement.step;
  member.error = error;
}

// The member, then each that goes after it; one whose member before it was
// kept is kept too, with no error of its own.
struct Commit {
  std::optional<HeldBreaks> held;
  std::vector<std::size_t> failed;
};

void commitFrom(ReplacementSet& set, std::size_t at, Commit& commit) {
  SetMember& member = set.members[at];
  if (member.state == MemberState::kReady) {
    replaceMember(member, set.platform, commit.held);
    member.content.reset();
    if (failed(member.error)) commit.failed.push_back(at);
  } else {
    member.state = MemberState::kKept;
  }
  for (std::size_t next = 0; next < set.members.size(); ++next) {
    if (set.members[next].after != at) continue;
    if (member.state != MemberState::kInPlace) set.members[next].state = MemberState::kKept;
    commitFrom(set, next, commit);
  }
}

}  // namespace

Error addToSet(ReplacementSet& set, const std::string& path, MissingTarget missing,
               std::size_t* member) {
  *member = set.members.size();
  SetMember& added = set.members.emplace_back();
  added.path = path;
  Replacement replacement(set.platform);
  Error error = findOrCreateTarget(replacement, path.c_str(), missing);
  if (failed(error) || (!replacement.target.named && missing == MissingTarget::kOnlyWhereItStands))
    keep(added, replacement, error);
  return error;
}

void giveContent(ReplacementSet& set, std::size_t member, std::unique_ptr<char[]> content,
                 std::size_t length) {
  SetMember& given = set.members[member];
  if (given.state != MemberState::kChecked) return;
  given.content = std::move(content);
  given.contentLength = length;
  given.state = MemberState::kReady;
}

void giveContent(ReplacementSet& set, std::size_t member, std::string_view content) {
  std::unique_ptr<char[]> bytes(new char[content.size()]);
  std::memcpy(bytes.get(), content.data(), content.size());
  giveContent(set, member, std::move(bytes), content.size());
}

std::vector<std::size_t> commitSet(ReplacementSet& set) {
  Commit commit;
  // Room for every failure before the first rename, which nothing after
  // it should have to ask for.
  commit.failed.reserve(set.members.size());
  for (std::size_t at = 0; at < set.members.size(); ++at) {
    if (set.members[at].after == kNoMember) commitFrom(set, at, commit);
  }
  return std::move(commit.failed);
}
