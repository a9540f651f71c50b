#pragma once

#include <string>
#include <vector>

#include "platform/platform_wrapper.h"

// A part's folder as the working folder of the code that scores it, so
// that a run's own scan and reader score the part as a run of scoreboard in
// that folder would: its search lists the part's folder, and a relative
// path names the file in it. It also keeps the whole name of every result
// file it lists, in the order listed, which is the scan's, for matching
// participants across parts beyond the 12 bytes a run keeps.
class PartFolder : public PlatformWrapper {
 public:
  PartFolder(Platform& platform, std::string folder)
      : PlatformWrapper(platform), folder_(std::move(folder)), wholeNames_(1) {}

  // By position in the scan; [0] is unused.
  const std::vector<std::string>& wholeNames() const { return wholeNames_; }

 protected:
  Error doOpenForReading(const char* path, Handle* file) override;
  Error doOpenSearch(const char* folder, Handle* search) override;
  Error doNextEntry(Handle search, EntryName* name, bool* found) override;

 private:
  // path in the part's folder; an absolute path as it is.
  std::string inFolder(const char* path) const;

  std::string folder_;
  std::vector<std::string> wholeNames_;
};
