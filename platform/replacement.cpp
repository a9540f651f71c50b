/*
 * Carries a file through its replacement by a fixed series of platform calls. Begin, complete and
 * commit share the Replacement: state tells abandonReplacement what is still held, and step names
 * the call under way. A failing call returns at once and cleans up nothing here; that is left to
 * abandonReplacement, which the destructor also runs. The last two functions recognise and build
 * temporary names, and have to agree on their form.
 */
#include "platform/replacement.h"

#include <cstring>

#include "platform/held_breaks.h"

Replacement::~Replacement() { abandonReplacement(*this); }

namespace {

// Lets go of the temporary file's hold, once it is renamed or removed.
void releaseHold(Replacement& replacement) {
  TemporaryFile& temporary = replacement.temporary;
  if (temporary.hold == kNoHold) return;
  replacement.platform.release(temporary.hold);
  temporary.hold = kNoHold;
}

Error findTarget(Replacement& replacement, const char* path) {
  replacement.step = Replacement::kFinding;
  if (Error error = replacement.platform.findReplaceTarget(path, &replacement.target);
      failed(error))
    return error;
  // Set only on success, so that abandoning after a failed find releases no folder. Nothing here
  // releases the folder of an earlier find, so abandon a replacement before using it again.
  replacement.state = Replacement::kFound;
  return kSuccess;
}

Error checkFolder(Replacement& replacement) {
  replacement.step = Replacement::kCheckingFolder;
  return replacement.platform.checkCanCreate(replacement.target);
}

}  // namespace

Error findReplacement(Replacement& replacement, const char* path) {
  if (Error error = findTarget(replacement, path); failed(error)) return error;
  return checkFolder(replacement);
}

Error findOrCreateTarget(Replacement& replacement, const char* path, MissingTarget missing) {
  if (Error error = findTarget(replacement, path); failed(error)) return error;
  // Success here means only that the find worked: the folder is unchecked and nothing was created.
  if (!replacement.target.named && missing == MissingTarget::kOnlyWhereItStands) return kSuccess;
  if (Error error = checkFolder(replacement); failed(error)) return error;
  if (replacement.target.exists || missing == MissingTarget::kLeaveMissing) return kSuccess;
  replacement.step = Replacement::kCreatingTarget;
  return replacement.platform.createTarget(&replacement.target);
}

Error beginReplacement(Replacement& replacement, const char* path, MissingTarget missing) {
  Platform& platform = replacement.platform;
  if (Error error = findOrCreateTarget(replacement, path, missing); failed(error)) return error;
  platform.removeLeftTemporaries(replacement.target);
  replacement.step = Replacement::kCreatingTemporary;
  replacement.temporary.hold = kNoHold;
  if (Error error = platform.createTemporary(replacement.target, &replacement.temporary);
      failed(error))
    return error;
  // Until this line the state is kFound, so after a failed createTemporary abandoning releases the
  // folder alone.
  replacement.state = Replacement::kOpen;
  return kSuccess;
}

Error finishReplacement(Replacement& replacement, const char* data, std::size_t size) {
  if (Error error = completeReplacement(replacement, data, size); failed(error)) return error;
  return commitReplacement(replacement);
}

Error completeReplacement(Replacement& replacement, const char* data, std::size_t size) {
  Platform& platform = replacement.platform;
  const ReplaceTarget& target = replacement.target;
  Handle file = replacement.temporary.file;
  Replacement::Step& step = replacement.step;
  step = Replacement::kWriting;
  if (Error error = platform.write(file, data, size); failed(error)) return error;
  step = Replacement::kFlushing;
  // Flushed before the rename, or a crash could leave the target's name on content that never
  // reached the disk.
  if (Error error = platform.sync(file); failed(error)) return error;
  if (target.exists) {
    // Keeps a page the web server's user owns readable to it after a run as
    // root; a process that may not give a file away keeps it as its own.
    step = Replacement::kSettingOwner;
    Error owned = platform.setOwner(file, target.owner, target.group);
    if (failed(owned) && owned.number != kAccessDenied) return owned;
    step = Replacement::kSettingMode;
    // Follows the owner because on POSIX systems a change of owner can clear the set-user-ID and
    // set-group-ID bits.
    if (Error error = platform.setMode(file, target.mode); failed(error)) return error;
  }
  step = Replacement::kNaming;
  if (Error error = platform.nameTemporary(&replacement.temporary, target); failed(error))
    return error;
  // Set before the close, so that abandoning never releases the handle a second time, when its
  // number may already belong to another file.
  replacement.state = Replacement::kClosed;  // closed even when the close fails
  step = Replacement::kClosing;
  return platform.close(file);
}

// Expects the state kClosed, which it does not check. A failed move leaves that state, so
// abandoning still removes the temporary file.
Error commitReplacement(Replacement& replacement) {
  Platform& platform = replacement.platform;
  const ReplaceTarget& target = replacement.target;
  Replacement::Step& step = replacement.step;
  // From the rename on, a break changes nothing; let go when this
  // replacement is done, so that one before the next still ends the run.
  HeldBreaks held(platform);
  step = Replacement::kRenaming;
  if (Error error = platform.moveOver(replacement.temporary, target); failed(error)) return error;
  releaseHold(replacement);
  // From here abandoning must not remove the temporary file, even if the flush below fails.
  replacement.state = Replacement::kRenamed;
  step = Replacement::kFlushingFolder;
  return platform.syncFolder(target.folder);
}

void abandonReplacement(Replacement& replacement) {
  Platform& platform = replacement.platform;
  // Each case falls through to what the earlier states hold too: from kOpen the file goes first,
  // then its name, its hold and the folder. The name goes before the hold, since an unheld
  // temporary file looks like a killed run's.
  switch (replacement.state) {
    case Replacement::kOpen:
      platform.release(replacement.temporary.file);
      [[fallthrough]];
    case Replacement::kClosed:
      // An empty name means the file was never named, so there is nothing to remove.
      if (replacement.temporary.name.length > 0)
        platform.removeTemporary(replacement.temporary, replacement.target);
      releaseHold(replacement);
      [[fallthrough]];
    case Replacement::kFound:
    case Replacement::kRenamed:
      platform.release(replacement.target.folder);
      [[fallthrough]];
    case Replacement::kInactive:
      break;
  }
  // Makes a second call do nothing, as when the destructor follows an explicit abandon.
  replacement.state = Replacement::kInactive;
}

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 6;

}  // namespace

bool isTemporaryName(std::string_view name) {
  // The exact length, 12 + 6 + 4 = 22, keeps prefix and suffix from overlapping and the substr
  // below in range. ".scoreboard-ab12z9.tmp" passes; with "AB12z9" it fails on the capitals.
  if (name.size() != kTemporaryPrefix.size() + kRandomLetters + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
    return false;
  std::string_view letters = name.substr(kTemporaryPrefix.size(), kRandomLetters);
  return letters.find_first_not_of(kLetters) == std::string_view::npos;
}

void makeTemporaryName(uint64_t bits, EntryName* name) {
  bits *= 0x9E3779B97F4A7C15u;  // spreads a clock's few changing bits over all of them
  char* to = name->bytes;
  std::memcpy(to, kTemporaryPrefix.data(), kTemporaryPrefix.size());
  to += kTemporaryPrefix.size();
  // Takes base-36 digits, lowest first: a product of 37 gives 'b' (37 % 36 = 1), 'b' again (37 /
  // 36 = 1), then four times 'a', so "bbaaaa".
  for (std::size_t i = 0; i < kRandomLetters; ++i, bits /= 36) *to++ = kLetters[bits % 36];
  std::memcpy(to, kTemporarySuffix.data(), kTemporarySuffix.size());
  to += kTemporarySuffix.size();
  *to = '\0';
  // The length leaves out the terminating null, so bytes needs room for one more.
  name->length = static_cast<std::size_t>(to - name->bytes);
}
