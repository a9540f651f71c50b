#pragma once

#include "platform/platform.h"

// A platform that passes every call on to another one, as LevelDB's
// EnvWrapper does, for a platform that changes only some calls (in the
// tests: the fault-injecting one, and one that counts a set's handles). The
// calls go to the other platform's own, so that a break is noticed once, by
// this platform's rule, never by the wrapped one's; whether breaks are held
// is the wrapped one's, so that a holder on either holds both.
class PlatformWrapper : public Platform {
 public:
  explicit PlatformWrapper(Platform& target) : target_(target) {}

  void release(Handle handle) override { target_.release(handle); }
  void removeTemporary(const TemporaryFile& temporary, const ReplaceTarget& target) override {
    target_.removeTemporary(temporary, target);
  }
  void removeLeftTemporaries(const ReplaceTarget& target) override {
    target_.removeLeftTemporaries(target);
  }
  void writeConsole(std::string_view text) override { target_.writeConsole(text); }
  void writeDiagnostic(std::string_view text) override { target_.writeDiagnostic(text); }
  void describeOwners(const char* path, PathOwners* owners) override {
    target_.describeOwners(path, owners);
  }
  Breaks breaks() override { return target_.breaks(); }

 protected:
  Platform& innermost() override { return target_.innermost(); }
  Error doOpenForReading(const char* path, Handle* file) override {
    return target_.doOpenForReading(path, file);
  }
  Error doOpenStandardInput(Handle* file) override { return target_.doOpenStandardInput(file); }
  Error doRead(Handle file, unsigned char* buffer, std::size_t capacity,
               std::size_t* got) override {
    return target_.doRead(file, buffer, capacity, got);
  }
  Error doSkipHole(Handle file) override { return target_.doSkipHole(file); }
  Error doClose(Handle file) override { return target_.doClose(file); }
  Error doOpenSearch(const char* folder, Handle* search) override {
    return target_.doOpenSearch(folder, search);
  }
  Error doNextEntry(Handle search, EntryName* name, bool* found) override {
    return target_.doNextEntry(search, name, found);
  }
  Error doOpenEntry(Handle search, const EntryName& name, Handle* file) override {
    return target_.doOpenEntry(search, name, file);
  }
  Error doFindReplaceTarget(const char* path, ReplaceTarget* target) override {
    return target_.doFindReplaceTarget(path, target);
  }
  Error doCreateTarget(ReplaceTarget* target) override { return target_.doCreateTarget(target); }
  Error doCheckCanCreate(const ReplaceTarget& target) override {
    return target_.doCheckCanCreate(target);
  }
  Error doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) override {
    return target_.doCreateTemporary(target, temporary);
  }
  Error doWrite(Handle file, const char* data, std::size_t size) override {
    return target_.doWrite(file, data, size);
  }
  Error doSync(Handle file) override { return target_.doSync(file); }
  Error doSetOwner(Handle file, unsigned owner, unsigned group) override {
    return target_.doSetOwner(file, owner, group);
  }
  Error doSetMode(Handle file, unsigned mode) override { return target_.doSetMode(file, mode); }
  Error doNameTemporary(TemporaryFile* temporary, const ReplaceTarget& target) override {
    return target_.doNameTemporary(temporary, target);
  }
  Error doMoveOver(const TemporaryFile& temporary, const ReplaceTarget& target) override {
    return target_.doMoveOver(temporary, target);
  }
  Error doSyncFolder(Handle folder) override { return target_.doSyncFolder(folder); }

  Platform& target_;
};
