#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/platform.h"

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

// What happens at the nth call of one kind (or of any kind, counting them all).
struct Fault {
  enum Kind { kError, kCtrlC, kCtrlBreak };
  Call call = Call::kAny;
  int nth = 0;  // 0 for never
  Kind kind = kError;
  int errnoValue = 0;  // for kError; 0 picks a typical errno for the call that is hit
};

// Wraps any platform, the in-memory one or the real one in a scratch folder,
// and aims one fault at one of its calls; every other call goes through.
// Faults behave as the real platform's do: a failing call has done nothing,
// but a failing close has still closed and a failing write has written part
// of its data; a Ctrl-C is noticed at the start of a call, or at the end of
// a close, until the rename has begun; a Ctrl-Break is only noted.
class FaultyPlatform : public Platform {
 public:
  explicit FaultyPlatform(Platform& target) : target_(target) {}

  Fault fault;
  int calls = 0;  // every call a fault can hit
  std::optional<Call> faultHit;
  std::string faultPath;  // the file the hit call was about, if any
  // What the program said, also passed on to the platform unless quiet.
  std::string console;
  std::string diagnostics;
  bool quiet = false;

  Error openForReading(const char* path, Handle* file) override;
  Error openStandardInput(Handle* file) override;
  Error read(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) override;
  Error skipHole(Handle file) override;
  Error close(Handle file) override;
  Error openSearch(Handle* search) override;
  Error nextEntry(Handle search, EntryName* name, bool* found) override;
  Error findReplaceTarget(const char* path, ReplaceTarget* target) override;
  Error checkCanCreate(const ReplaceTarget& target) override;
  Error createTarget(ReplaceTarget* target) override;
  Error createTemporary(const ReplaceTarget& target, TemporaryFile* temporary) override;
  Error write(Handle file, const char* data, std::size_t size) override;
  Error sync(Handle file) override;
  Error setOwner(Handle file, unsigned owner, unsigned group) override;
  Error setMode(Handle file, unsigned mode) override;
  Error nameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) override;
  Error moveOver(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  Error syncFolder(Handle folder) override;
  void release(Handle handle) override;
  void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) override;
  void writeConsole(std::string_view text) override;
  void writeDiagnostic(std::string_view text) override;
  bool ctrlBreakPressed() override;

 private:
  // Whether the fault is aimed at this call; a Ctrl-C is thrown from here.
  bool hits(Call call, const std::string& path);
  Error injected(Call call) const;
  // The names handles stand for, for faultPath. (An assignment of a literal
  // to a map's string trips a false -Wrestrict warning in GCC 12.)
  void remember(Handle handle, std::string_view name);
  std::string nameOf(Handle handle) const;

  Platform& target_;
  std::map<Handle, std::string> names_;
  int callsOfKind_[static_cast<int>(Call::kSyncFolder) + 1] = {};
  bool ctrlBreak_ = false;
  bool renameBegun_ = false;
};
