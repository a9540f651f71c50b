#pragma once

// What the tests of the directory and of the layers above it share.

#include <gtest/gtest.h>

#include <string>

#include "directory/directory.h"
#include "test_support/fake_platform.h"

// Loads directory from a ../db.dat that holds content, as a run does.
inline void loadRecords(const std::string& content, Directory& directory) {
  FakePlatform platform;
  platform.addFile(kDirectoryPath, content);
  ASSERT_FALSE(failed(loadDirectory(platform, directory)));
}
