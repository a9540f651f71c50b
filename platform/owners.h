#pragma once

#include "platform/platform.h"

// Owns a handle that the platform opened: whatever way its scope is left, a
// stop or a keyboard break included, the handle is released. The checked
// close at the end of a successful read is close(), after which nothing is
// owned any more.
class OwnedHandle {
 public:
  explicit OwnedHandle(Platform& platform) : platform_(platform) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (owned_) platform_.release(handle_);
  }

  Error openForReading(const char* path) { return take(platform_.openForReading(path, &handle_)); }
  Error openSearch(const char* folder = ".") {
    return take(platform_.openSearch(folder, &handle_));
  }
  Error openStandardInput() { return take(platform_.openStandardInput(&handle_)); }
  Error openEntry(Handle search, const EntryName& name) {
    return take(platform_.openEntry(search, name, &handle_));
  }

  Error close() {
    owned_ = false;  // the platform releases the handle even when the close fails
    return platform_.close(handle_);
  }

  Handle handle() const { return handle_; }

 private:
  Error take(Error error) {
    owned_ = !failed(error);
    return error;
  }

  Platform& platform_;
  Handle handle_ = -1;
  bool owned_ = false;
};
