#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/platform_wrapper.h"

// The platform calls a fault can be aimed at.
enum class Call {
  kAny,
  kOpenForReading,
  kRead,
  kSkipHole,
  kClose,
  kOpenSearch,
  kNextEntry,
  kFindReplaceTarget,
  kCheckCanCreate,
  kCreateTarget,
  kCreateTemporary,
  kWrite,
  kSync,
  kSetOwner,
  kSetMode,
  kNameTemporary,
  kMoveOver,
  kSyncFolder,
};

// What happens at the nth call of one kind (or of any kind, counting them
// all), of those about path when one is given: {Call::kClose, 1, kError, EIO,
// "BEN.TXT"} fails the first close of BEN.TXT, however many came before.
struct Fault {
  enum Kind { kError, kCtrlC, kCtrlBreak };
  Fault() = default;
  Fault(Call aimedAt, int nthCall, Kind what, int errnoOrZero, std::string aboutPath = {})
      : call(aimedAt),
        nth(nthCall),
        kind(what),
        errnoValue(errnoOrZero),
        path(std::move(aboutPath)) {}

  Call call = Call::kAny;
  int nth = 0;  // 0 for never
  Kind kind = kError;
  int errnoValue = 0;  // for kError; 0 picks a typical errno for the call that is hit
  std::string path;    // as faultPath names it; empty for a call about any file
};

// Wraps any platform, the in-memory one or the real one in a scratch folder,
// and aims one fault at one of its calls; every other call goes through.
// Faults behave as the real platform's do: a failing call has done nothing,
// but a failing close has still closed and a failing write has written part
// of its data. A Ctrl-C or a Ctrl-Break arrives as the call is made, and the
// platform's one rule decides whether that call notices it.
class FaultyPlatform : public PlatformWrapper {
 public:
  explicit FaultyPlatform(Platform& target) : PlatformWrapper(target) {}

  Fault fault;
  int calls = 0;  // every call a fault can hit
  std::optional<Call> faultHit;
  int hitAt = 0;          // the number of the call it hit, counting every call
  std::string faultPath;  // the file the hit call was about, if any
  // What the program said, also passed on to the platform unless quiet.
  std::string console;
  std::string diagnostics;
  bool quiet = false;

  // A Ctrl-C arrives now, as a system's handler would note it; the next
  // call that may notice it does.
  void ctrlCArrives() { ctrlC_ = true; }

  void release(Handle handle) override;
  void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  void removeLeftTemporaries(const ReplaceTarget& target) override;
  void describeOwners(const char* path, PathOwners* owners) override;
  void writeConsole(std::string_view text) override;
  void writeDiagnostic(std::string_view text) override;
  Breaks breaks() override;

 private:
  Error doOpenForReading(const char* path, Handle* file) override;
  Error doOpenStandardInput(Handle* file) override;
  Error doRead(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) override;
  Error doSkipHole(Handle file) override;
  Error doClose(Handle file) override;
  Error doOpenSearch(const char* folder, Handle* search) override;
  Error doNextEntry(Handle search, EntryName* name, bool* found) override;
  Error doOpenEntry(Handle search, const EntryName& name, Handle* file) override;
  Error doFindReplaceTarget(const char* path, ReplaceTarget* target) override;
  Error doCheckCanCreate(const ReplaceTarget& target) override;
  Error doCreateTarget(ReplaceTarget* target) override;
  Error doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) override;
  Error doWrite(Handle file, const char* data, std::size_t size) override;
  Error doSync(Handle file) override;
  Error doSetOwner(Handle file, unsigned owner, unsigned group) override;
  Error doSetMode(Handle file, unsigned mode) override;
  Error doNameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) override;
  Error doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  Error doSyncFolder(Handle folder) override;

  // Whether an error is aimed at this call; a break aimed at it arrives here.
  bool hits(Call call, const std::string& path);
  Error injected(Call call) const;
  // The names handles stand for, for faultPath. (An assignment of a literal
  // to a map's string trips a false -Wrestrict warning in GCC 12.)
  void remember(Handle handle, std::string_view name);
  std::string nameOf(Handle handle) const;

  std::map<Handle, std::string> names_;
  int aimedCalls_ = 0;  // the calls the fault is aimed at, so far
  bool ctrlC_ = false;
  bool ctrlBreak_ = false;
};
