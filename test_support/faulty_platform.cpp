/*
 * Passes calls on to a wrapped platform and makes a chosen one go wrong. The calls that can fail
 * ask hits, which counts them and compares the call and its path with the fault, and return an
 * injected error when it says so. Since many calls carry just a handle, remember notes the path at
 * each successful open, and nameOf finds it again. Clean-up, output and the owners' description go
 * past hits, so they are neither counted nor failed. Every call exempts its own allocations from
 * the armed count.
 */
#include "test_support/faulty_platform.h"

#include <cerrno>

#include "platform/system_error.h"
#include "test_support/allocation_faults.h"
#include "test_support/system_codes.h"

namespace {

// Used when the fault gives no errno of its own, so that a test can name just the call and still
// get a likely error.
int typicalErrno(Call call) {
  switch (call) {
    case Call::kOpenForReading:
      return ENOENT;
    case Call::kOpenSearch:
      return ENOTDIR;
    case Call::kFindReplaceTarget:
    case Call::kCheckCanCreate:
    case Call::kCreateTarget:
    case Call::kCreateTemporary:
    case Call::kSetMode:
    case Call::kMoveOver:
      return EACCES;
    case Call::kWrite:
      return ENOSPC;
    default:
      // Among others for reads, syncs and closes.
      return EIO;
  }
}

}  // namespace

bool FaultyPlatform::hits(Call call, const std::string& path) {
  // Counted before the aim is looked at, so hitAt is a place among all the calls that ask, not
  // among the aimed ones.
  ++calls;
  bool aimed = (fault.call == Call::kAny || fault.call == call) &&
               (fault.path.empty() || fault.path == path);
  // The order matters: aimedCalls_ grows only for an aimed call with nth set. As the test is for
  // equality, the fault strikes once: with nth 2 the first write passes, the second is hit and the
  // third passes again.
  if (!aimed || fault.nth == 0 || ++aimedCalls_ != fault.nth) return false;
  faultHit = call;
  hitAt = calls;
  faultPath = path;
  // The kinds for breaks return false, so the call itself still goes to the wrapped platform, and
  // breaks() reports the flag from then on. An error alone reaches the final return.
  switch (fault.kind) {
    case Fault::kCtrlC:
      ctrlC_ = true;
      endRunOnCtrlC();  // it arrived as this call began
      return false;
    case Fault::kCtrlBreak:
      ctrlBreak_ = true;
      return false;
    case Fault::kError:
      break;
  }
  return true;
}

Error FaultyPlatform::injected(Call call) const {
  return systemError(systemCode(fault.errnoValue != 0 ? fault.errnoValue : typicalErrno(call)));
}

void FaultyPlatform::remember(Handle handle, std::string_view name) {
  // Handle numbers are used again after a close, so a newer name must replace an older one.
  names_.insert_or_assign(handle, std::string(name));
}

std::string FaultyPlatform::nameOf(Handle handle) const {
  auto found = names_.find(handle);
  // An unknown handle gives an empty name, which a fault without a path still matches. The result
  // is a copy, so it outlasts the entry's removal in doClose.
  return found == names_.end() ? std::string() : found->second;
}

Error FaultyPlatform::doOpenForReading(const char* path, Handle* file) {
  // Stands first in each call, so that the strings built for hits and whatever the wrapped
  // platform allocates are exempt until the return.
  const allocation_faults::Uncounted system;
  // A hit returns before the wrapped open, so no handle exists and none is remembered.
  if (hits(Call::kOpenForReading, path)) return injected(Call::kOpenForReading);
  Error error = PlatformWrapper::doOpenForReading(path, file);
  if (!failed(error)) remember(*file, path);
  return error;
}

Error FaultyPlatform::doOpenStandardInput(Handle* file) {
  const allocation_faults::Uncounted system;
  // Standard input counts as an open for reading under the path "-", which is also the name its
  // reads and close are matched by.
  if (hits(Call::kOpenForReading, "-")) return injected(Call::kOpenForReading);
  Error error = PlatformWrapper::doOpenStandardInput(file);
  if (!failed(error)) remember(*file, "-");
  return error;
}

Error FaultyPlatform::doRead(Handle file, unsigned char* buffer, std::size_t capacity,
                             std::size_t* got) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kRead, nameOf(file))) return injected(Call::kRead);
  return PlatformWrapper::doRead(file, buffer, capacity, got);
}

Error FaultyPlatform::doSkipHole(Handle file) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kSkipHole, nameOf(file))) return injected(Call::kSkipHole);
  return PlatformWrapper::doSkipHole(file);
}

Error FaultyPlatform::doClose(Handle file) {
  const allocation_faults::Uncounted system;
  // Fetched before the entry is erased, as hits needs it below.
  std::string name = nameOf(file);
  names_.erase(file);
  // The real close comes before the fault, unlike in the other calls, so an injected failure still
  // leaves the handle released. The injected error then takes the place of the close's own result.
  Error closed = PlatformWrapper::doClose(file);
  if (hits(Call::kClose, name)) return injected(Call::kClose);
  return closed;
}

Error FaultyPlatform::doOpenSearch(const char* folder, Handle* search) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kOpenSearch, folder)) return injected(Call::kOpenSearch);
  Error error = PlatformWrapper::doOpenSearch(folder, search);
  if (!failed(error)) remember(*search, folder);
  return error;
}

// An open of a result file, about its path from the working folder.
Error FaultyPlatform::doOpenEntry(Handle search, const EntryName& name, Handle* file) {
  const allocation_faults::Uncounted system;
  std::string folder = nameOf(search);
  // Entry "a" of a search in "sub" is matched as "sub/a", and in "." as plain "a".
  std::string path = folder == "." ? std::string(name.bytes) : (folder + "/").append(name.bytes);
  // Counted as the same kind of call as an open by path, so a fault's nth runs over both together.
  if (hits(Call::kOpenForReading, path)) return injected(Call::kOpenForReading);
  Error error = PlatformWrapper::doOpenEntry(search, name, file);
  if (!failed(error)) remember(*file, path);
  return error;
}

Error FaultyPlatform::doNextEntry(Handle search, EntryName* name, bool* found) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kNextEntry, nameOf(search))) return injected(Call::kNextEntry);
  return PlatformWrapper::doNextEntry(search, name, found);
}

Error FaultyPlatform::doFindReplaceTarget(const char* path, ReplaceTarget* target) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kFindReplaceTarget, path)) return injected(Call::kFindReplaceTarget);
  Error error = PlatformWrapper::doFindReplaceTarget(path, target);
  // The handle gets a label of its own rather than the folder's path; a fault aimed at
  // doSyncFolder by path must use this text.
  if (!failed(error)) remember(target->folder, "the folder of " + std::string(path));
  return error;
}

Error FaultyPlatform::doCheckCanCreate(const ReplaceTarget& target) {
  const allocation_faults::Uncounted system;
  // Matched by the target's last name alone, while doFindReplaceTarget is matched by the whole
  // path: for "sub/page" the path here is "page".
  if (hits(Call::kCheckCanCreate, target.name.bytes)) return injected(Call::kCheckCanCreate);
  return PlatformWrapper::doCheckCanCreate(target);
}

Error FaultyPlatform::doCreateTarget(ReplaceTarget* target) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kCreateTarget, target->name.bytes)) return injected(Call::kCreateTarget);
  return PlatformWrapper::doCreateTarget(target);
}

Error FaultyPlatform::doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) {
  const allocation_faults::Uncounted system;
  // A fixed label, because the file may have no name yet. The writes, syncs and changes of mode
  // through its handle are matched by the same text.
  if (hits(Call::kCreateTemporary, "the temporary file")) return injected(Call::kCreateTemporary);
  Error error = PlatformWrapper::doCreateTemporary(target, temporary);
  if (!failed(error)) remember(temporary->file, "the temporary file");
  return error;
}

Error FaultyPlatform::doWrite(Handle file, const char* data, std::size_t size) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kWrite, nameOf(file))) {
    // A disk that fills up keeps part of what it was given, and then fails.
    static_cast<void>(PlatformWrapper::doWrite(file, data, size / 2));
    // Half is written first, 4 bytes of 9, and the outcome of that write is dropped, since the
    // call fails either way.
    return injected(Call::kWrite);
  }
  return PlatformWrapper::doWrite(file, data, size);
}

Error FaultyPlatform::doSync(Handle file) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kSync, nameOf(file))) return injected(Call::kSync);
  return PlatformWrapper::doSync(file);
}

Error FaultyPlatform::doSetOwner(Handle file, unsigned owner, unsigned group) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kSetOwner, nameOf(file))) return injected(Call::kSetOwner);
  return PlatformWrapper::doSetOwner(file, owner, group);
}

Error FaultyPlatform::doSetMode(Handle file, unsigned mode) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kSetMode, nameOf(file))) return injected(Call::kSetMode);
  return PlatformWrapper::doSetMode(file, mode);
}

Error FaultyPlatform::doNameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) {
  const allocation_faults::Uncounted system;
  // The first handle keeps its label after the file is named. The second one, in hold, is not
  // remembered, so its close is matched with an empty path.
  if (hits(Call::kNameTemporary, nameOf(temporary->file))) return injected(Call::kNameTemporary);
  return PlatformWrapper::doNameTemporary(temporary, target);
}

Error FaultyPlatform::doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) {
  const allocation_faults::Uncounted system;
  // A hit returns before the move, so the target keeps its old content and the temporary file is
  // still there to remove.
  if (hits(Call::kMoveOver, target.name.bytes)) return injected(Call::kMoveOver);
  return PlatformWrapper::doMoveOver(temporary, target);
}

Error FaultyPlatform::doSyncFolder(Handle folder) {
  const allocation_faults::Uncounted system;
  if (hits(Call::kSyncFolder, nameOf(folder))) return injected(Call::kSyncFolder);
  return PlatformWrapper::doSyncFolder(folder);
}

void FaultyPlatform::release(Handle handle) {
  const allocation_faults::Uncounted system;
  // Forgotten here as well as in doClose, so that the number's next user does not inherit this
  // path.
  names_.erase(handle);
  target_.release(handle);
}

void FaultyPlatform::removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) {
  const allocation_faults::Uncounted system;
  // Goes straight to the wrapped platform, so a run can clean up after an injected error without
  // meeting another.
  target_.removeTemporary(temporary, target);
}

void FaultyPlatform::removeLeftTemporaries(const ReplaceTarget& target) {
  const allocation_faults::Uncounted system;
  target_.removeLeftTemporaries(target);
}

void FaultyPlatform::describeOwners(const char* path, PathOwners* owners) {
  const allocation_faults::Uncounted system;
  target_.describeOwners(path, owners);
}

void FaultyPlatform::writeConsole(std::string_view text) {
  const allocation_faults::Uncounted system;
  // The copy is kept whether quiet is set or not; quiet just stops the text from going further.
  console.append(text);
  if (!quiet) target_.writeConsole(text);
}

void FaultyPlatform::writeDiagnostic(std::string_view text) {
  const allocation_faults::Uncounted system;
  diagnostics.append(text);
  if (!quiet) target_.writeDiagnostic(text);
}

Breaks FaultyPlatform::breaks() {
  const allocation_faults::Uncounted system;
  // A break counts whether it was injected here or noted by the wrapped platform.
  Breaks below = target_.breaks();
  return {ctrlC_ || below.ctrlC, ctrlBreak_ || below.ctrlBreak};
}
