// The Linux platform's own cases, beside the contract every platform keeps
// (platform_contract_test.cpp), on a scratch folder that each test makes its
// working folder, since the platform addresses files relative to it.

#include "platform/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replacement.h"
#include "platform/replacement_set.h"
#include "test_support/platform_calls.h"
#include "test_support/scratch.h"

namespace fs = std::filesystem;

namespace {

class PosixPlatformTest : public ::testing::Test {
 protected:
  ContestAsWorkingFolder scope_;
  PosixPlatform platform_;
};

TEST_F(PosixPlatformTest, RefusesAFifoAndAPathThroughAFileWithoutOpeningThem) {
  writeFile("A.TXT", "1 0 0\r\n");
  ASSERT_EQ(mkfifo("pipe.txt", 0644), 0);
  struct Case {
    const char* path;
    int number;
    int systemError;
    Refusal refusal;
  };
  for (const Case& c : {Case{"pipe.txt", kAccessDenied, 0, kIsSpecialFile},
                        Case{"A.TXT/x", kPathNotFound, ENOTDIR, kNotRefused}}) {
    Error error;
    readThrough(platform_, c.path, &error);
    EXPECT_EQ(error.number, c.number) << c.path;
    EXPECT_EQ(error.systemError, c.systemError) << c.path;
    EXPECT_EQ(error.refusal, c.refusal) << c.path;
  }
}

// Beside the contract's listing of a folder below: a link to it is followed
// by the rule of links.
TEST_F(PosixPlatformTest, ListsAFolderBelowByTheRuleOfItsLinks) {
  fs::create_directories("part/inner");
  writeFile("part/A.TXT", "");
  fs::create_directory_symlink("part", "link");
  Error error;
  EXPECT_EQ(listedThrough(platform_, &error, "link"), (std::vector<std::string>{"A.TXT", "inner"}))
      << "a link of the user's own is followed";
  EXPECT_FALSE(failed(error));
  listedThrough(platform_, &error, "part/A.TXT");
  EXPECT_EQ(error.systemError, ENOTDIR);
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
  ASSERT_EQ(::lchown("link", 65534, 65534), 0);
  listedThrough(platform_, &error, "link");
  EXPECT_EQ(error.refusal, kForeignLink);
}

// A live run holds its temporary file locked, which keeps another run's
// replacement from removing it; a link by a temporary file's name is no
// file a run left, and what it leads to stays too.
TEST_F(PosixPlatformTest, ATemporaryFileALiveRunHoldsAndALinkStay) {
  writeFile("index.htm", "old");
  writeFile("kept.htm", "kept");
  for (const char* name : {".scoreboard-aaaaaa.tmp", ".scoreboard-bbbbbb.tmp"}) writeFile(name, "");
  fs::create_symlink("kept.htm", ".scoreboard-cccccc.tmp");
  int live = ::open(".scoreboard-aaaaaa.tmp", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  Replacement replacement(platform_);
  ASSERT_FALSE(failed(beginReplacement(replacement, "index.htm", MissingTarget::kLeaveMissing)));
  ASSERT_FALSE(failed(finishReplacement(replacement, "new", 3)));
  ::close(live);
  EXPECT_EQ(listFolder("."),
            (std::vector<std::string>{".scoreboard-aaaaaa.tmp", ".scoreboard-cccccc.tmp",
                                      "index.htm", "kept.htm"}));
  EXPECT_EQ(readFile("kept.htm"), "kept");
}

// The words of a refusal tell of what the refusing call's own walk met:
// a path changed between the refusal and the words (a race that swaps one
// link for another, or a refused page for a link) does not change them.
TEST_F(PosixPlatformTest, DescribesWhatTheRefusingWalkMetThoughThePathChangedSince) {
  const std::string here = fs::current_path().string();
  fs::create_directories("first");
  fs::create_directories("second");
  fs::create_directories("open");
  fs::create_directories("ro");
  for (const char* file : {"first/page.htm", "second/page.htm", "ro/index.htm"})
    writeFile(file, "old");
  fs::permissions("open", static_cast<fs::perms>(0775));  // its group may write it
  fs::permissions("ro/index.htm", static_cast<fs::perms>(0444));
  fs::create_symlink("../first/page.htm", "open/index.htm");
  fs::create_symlink("../first/page.htm", "open/A.TXT");
  // Swaps path, by a rename as a racing account would, for a link to second/.
  auto swap = [](const char* path) {
    fs::create_symlink(fs::absolute("second/page.htm"), "swapped");
    fs::rename("swapped", path);
  };
  struct Case {
    const char* path;
    bool replacing;
    Refusal refusal;
    std::string leadsTo;
    bool throughLinks;
    std::string linkFolder;  // where a link refused for where it stands stands
  };
  const Case kCases[] = {
      {"open/index.htm", true, kLinkInOthersFolder, here + "/first/page.htm", true, here + "/open"},
      {"open/A.TXT", false, kLinkInOthersFolder, here + "/first/page.htm", true, here + "/open"},
      {"ro/index.htm", true, kNoWriteBit, here + "/ro/index.htm", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    Error error;
    if (c.replacing) {
      ReplaceTarget target;
      error = platform_.findReplaceTarget(c.path, &target);
    } else {
      Handle file;
      error = platform_.openForReading(c.path, &file);
    }
    EXPECT_EQ(error.refusal, c.refusal);
    swap(c.path);
    static PathOwners owners;
    platform_.describeOwners(c.path, &owners);
    ASSERT_TRUE(owners.known && owners.reached);
    EXPECT_EQ(view(owners.leadsTo), c.leadsTo);
    EXPECT_TRUE(owners.exists);
    EXPECT_EQ(owners.owner.id, ::geteuid());
    EXPECT_EQ(owners.throughLinks, c.throughLinks);
    EXPECT_EQ(owners.linkRefused, c.refusal == kLinkInOthersFolder);
    EXPECT_EQ(view(owners.linkFolder), c.linkFolder);
    EXPECT_EQ(view(owners.folder), c.leadsTo.substr(0, c.leadsTo.rfind('/')));
  }
  // A path walked again, and not refused, is described anew.
  ReplaceTarget target;
  ASSERT_FALSE(failed(platform_.findReplaceTarget("ro/index.htm", &target)));
  platform_.release(target.folder);
  static PathOwners owners;
  platform_.describeOwners("ro/index.htm", &owners);
  EXPECT_EQ(view(owners.leadsTo), here + "/second/page.htm");
}

TEST_F(PosixPlatformTest, ReplacesAFileThroughItsSymbolicLinkAndKeepsItsMode) {
  fs::create_directory("../site");
  writeFile("../site/page.htm", "old");
  fs::permissions("../site/page.htm", static_cast<fs::perms>(0640));
  fs::create_symlink("../site/page.htm", "index.htm");
  Replacement replacement(platform_);
  ASSERT_FALSE(failed(beginReplacement(replacement, "index.htm", MissingTarget::kLeaveMissing)));
  EXPECT_TRUE(replacement.target.exists);
  EXPECT_EQ(std::string(replacement.target.name.bytes), "page.htm");
  ASSERT_FALSE(failed(finishReplacement(replacement, "new", 3)));
  EXPECT_EQ(readFile("../site/page.htm"), "new");
  EXPECT_EQ(modeOf("../site/page.htm"), 0640u);
  EXPECT_TRUE(fs::is_symlink("index.htm"));
  EXPECT_EQ(listFolder("../site"), std::vector<std::string>{"page.htm"});
}

// A link to a file not made yet names its target, as the file itself would:
// a file written only where it stands is written through it.
TEST_F(PosixPlatformTest, ALinkToAFileNotMadeYetNamesItsTarget) {
  fs::create_directory("../site");
  fs::create_symlink("../site/title.htm", "title.htm");
  ReplaceTarget target;
  ASSERT_FALSE(failed(platform_.findReplaceTarget("title.htm", &target)));
  platform_.release(target.folder);
  EXPECT_FALSE(target.exists);
  EXPECT_TRUE(target.named);
  ASSERT_FALSE(failed(platform_.findReplaceTarget("other.htm", &target)));
  platform_.release(target.folder);
  EXPECT_FALSE(target.named);
  ReplacementSet set(platform_);
  std::size_t title = kNoMember;
  ASSERT_FALSE(failed(addToSet(set, "title.htm", MissingTarget::kOnlyWhereItStands, &title)));
  giveContent(set, title, "Apples");
  EXPECT_TRUE(commitSet(set).empty());
  EXPECT_EQ(readFile("../site/title.htm"), "Apples");
  EXPECT_TRUE(fs::is_symlink("title.htm"));
}

TEST_F(PosixPlatformTest, RefusesAFifoALoopAndAMissingFolderAsATarget) {
  ASSERT_EQ(mkfifo("pipe.htm", 0644), 0);
  fs::create_symlink("loop.htm", "loop.htm");
  struct Case {
    const char* path;
    int number;
  };
  for (const Case& c : {Case{"pipe.htm", kAccessDenied}, Case{"loop.htm", kPathNotFound},
                        Case{"missing/page.htm", kFileNotFound}}) {
    ReplaceTarget target;
    EXPECT_EQ(platform_.findReplaceTarget(c.path, &target).number, c.number) << c.path;
  }
  EXPECT_EQ(listFolder("."), (std::vector<std::string>{"loop.htm", "pipe.htm"}));
}

// A new file, made empty as the page is or written whole as a new directory
// file is, gets what creating a file gives: 0666 less the umask.
TEST_F(PosixPlatformTest, ANewFileGetsTheModeCreatingAFileGives) {
  mode_t previous = umask(002);
  ReplaceTarget target;
  ASSERT_FALSE(failed(platform_.findReplaceTarget("index.htm", &target)));
  EXPECT_FALSE(failed(platform_.createTarget(&target)));
  platform_.release(target.folder);
  umask(022);
  {
    Replacement replacement(platform_);
    ASSERT_FALSE(failed(beginReplacement(replacement, "db.dat", MissingTarget::kLeaveMissing)));
    ASSERT_FALSE(failed(finishReplacement(replacement, "records", 7)));
  }
  umask(previous);
  EXPECT_EQ(modeOf("index.htm"), 0664u);
  EXPECT_EQ(modeOf("db.dat"), 0644u);
}

}  // namespace
