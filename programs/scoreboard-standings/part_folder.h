#pragma once

#include <string>

#include "platform/platform_wrapper.h"

// A part's folder as the working folder of a part's page, so that its
// replacement finds the folder's index.htm by a run's own rule, and a
// relative path names the file in the folder.
class PartFolder : public PlatformWrapper {
 public:
  PartFolder(Platform& platform, std::string folder)
      : PlatformWrapper(platform), folder_(std::move(folder)) {}

 protected:
  Error doOpenForReading(const char* path, Handle* file) override;
  Error doOpenSearch(const char* folder, Handle* search) override;
  Error doFindReplaceTarget(const char* path, ReplaceTarget* target) override;

 private:
  // path in the part's folder; an absolute path as it is.
  std::string inFolder(const char* path) const;

  std::string folder_;
};
