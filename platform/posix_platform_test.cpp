// The Linux platform itself, on a scratch folder that each test makes its
// working folder, since the platform addresses files relative to it.

#include "platform/posix_platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "platform/replacement.h"
#include "testing/platform_calls.h"
#include "testing/scratch.h"

namespace fs = std::filesystem;

namespace {

class PosixPlatformTest : public ::testing::Test {
 protected:
  static void put(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder)) {
      all.push_back(entry.path().filename().string());
    }
    std::sort(all.begin(), all.end());
    return all;
  }

  std::string readAll(const char* path, Error* error) {
    return readThrough(platform_, path, error);
  }

  ContestAsWorkingFolder scope_;
  PosixPlatform platform_;
};

TEST_F(PosixPlatformTest, ReadsRegularFilesAndRefusesEverythingElse) {
  put("A.TXT", "1 0 0\r\n");
  put("../db.dat", "records");
  fs::create_directory("folder.txt");
  ASSERT_EQ(mkfifo("pipe.txt", 0644), 0);
  Error error;
  EXPECT_EQ(readAll("A.TXT", &error), "1 0 0\r\n");
  EXPECT_FALSE(failed(error));
  EXPECT_EQ(readAll("../db.dat", &error), "records");
  struct Case {
    const char* path;
    int number;
    int systemError;
    Refusal refusal;
  };
  for (const Case& c : {Case{"missing.txt", kFileNotFound, ENOENT, kNotRefused},
                        Case{"folder.txt", kAccessDenied, 0, kIsFolder},
                        Case{"pipe.txt", kAccessDenied, 0, kIsSpecialFile},
                        Case{"A.TXT/x", kPathNotFound, ENOTDIR, kNotRefused}}) {
    readAll(c.path, &error);
    EXPECT_EQ(error.number, c.number) << c.path;
    EXPECT_EQ(error.systemError, c.systemError) << c.path;
    EXPECT_EQ(error.refusal, c.refusal) << c.path;
  }
}

TEST_F(PosixPlatformTest, ListsEveryEntryOnce) {
  std::vector<std::string> expected = {".hidden.TXT", "index.htm", "sub"};
  for (int i = 0; i < 300; ++i)
    expected.push_back(std::string("P").append(std::to_string(i)) + ".TXT");
  for (const std::string& name : expected) {
    if (name == "sub") {
      fs::create_directory(name);
    } else {
      put(name, "");
    }
  }
  Error error;
  std::vector<std::string> listed = listedThrough(platform_, &error);
  EXPECT_FALSE(failed(error));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
}

TEST_F(PosixPlatformTest, ReplacesAFileThroughItsSymbolicLinkAndKeepsItsMode) {
  fs::create_directory("../site");
  put("../site/page.htm", "old");
  fs::permissions("../site/page.htm", static_cast<fs::perms>(0640));
  fs::create_symlink("../site/page.htm", "index.htm");
  Replacement replacement(platform_);
  ASSERT_FALSE(failed(beginReplacement(replacement, "index.htm", MissingTarget::kLeaveMissing)));
  EXPECT_TRUE(replacement.target.exists);
  EXPECT_EQ(std::string(replacement.target.name.bytes), "page.htm");
  ASSERT_FALSE(failed(finishReplacement(replacement, "new", 3)));
  EXPECT_EQ(contentOf("../site/page.htm"), "new");
  EXPECT_EQ(fs::status("../site/page.htm").permissions(), static_cast<fs::perms>(0640));
  EXPECT_TRUE(fs::is_symlink("index.htm"));
  EXPECT_EQ(names("../site"), std::vector<std::string>{"page.htm"});
}

TEST_F(PosixPlatformTest, AnAbandonedReplacementLeavesNothingBehind) {
  put("index.htm", "old");
  {
    Replacement replacement(platform_);
    ASSERT_FALSE(failed(beginReplacement(replacement, "index.htm", MissingTarget::kLeaveMissing)));
    bool named = replacement.temporary.name.length > 0;
    EXPECT_EQ(names(".").size(), named ? 2u : 1u) << "an unnamed file is nowhere to be seen";
    ASSERT_FALSE(failed(platform_.write(replacement.temporary.file, "half", 4)));
  }
  EXPECT_EQ(contentOf("index.htm"), "old");
  EXPECT_EQ(names("."), std::vector<std::string>{"index.htm"});

  {
    Replacement replacement(platform_);
    ASSERT_FALSE(failed(beginReplacement(replacement, "new.dat", MissingTarget::kLeaveMissing)));
    EXPECT_FALSE(replacement.target.exists);
  }
  EXPECT_EQ(names("."), std::vector<std::string>{"index.htm"}) << "no target was created";
}

TEST_F(PosixPlatformTest, RefusesATargetThatIsNotAWritableRegularFile) {
  fs::create_directory("folder.htm");
  ASSERT_EQ(mkfifo("pipe.htm", 0644), 0);
  put("readonly.htm", "old");
  fs::permissions("readonly.htm", static_cast<fs::perms>(0444));
  fs::create_symlink("loop.htm", "loop.htm");
  struct Case {
    const char* path;
    int number;
  };
  for (const Case& c : {Case{"folder.htm", kAccessDenied}, Case{"pipe.htm", kAccessDenied},
                        Case{"readonly.htm", kAccessDenied}, Case{"loop.htm", kPathNotFound},
                        Case{"missing/page.htm", kFileNotFound}}) {
    ReplaceTarget target;
    EXPECT_EQ(platform_.findReplaceTarget(c.path, &target).number, c.number) << c.path;
  }
  EXPECT_EQ(names("."),
            (std::vector<std::string>{"folder.htm", "loop.htm", "pipe.htm", "readonly.htm"}));
}

TEST_F(PosixPlatformTest, ANewFileGetsTheModeCreatingAFileGives) {
  mode_t previous = umask(002);
  ReplaceTarget target;
  ASSERT_FALSE(failed(platform_.findReplaceTarget("index.htm", &target)));
  EXPECT_FALSE(failed(platform_.createTarget(&target)));
  umask(previous);
  platform_.release(target.folder);
  EXPECT_EQ(fs::status("index.htm").permissions(), static_cast<fs::perms>(0664));
}

}  // namespace
