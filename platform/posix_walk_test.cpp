// The walk of paths and their links, for real, in a scratch folder that each
// test makes its working folder.

#include "platform/posix_walk.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/owners.h"
#include "platform/posix_platform.h"
#include "platform/replacement.h"
#include "test_support/scratch.h"

namespace fs = std::filesystem;

namespace {

class PosixWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "data");
    std::ofstream(root_ / "data" / "file.txt") << "data";
  }

  // What reading path gives: its bytes, or its error number.
  std::string read(const char* path) {
    OwnedHandle file(platform_);
    Error error = file.openForReading(path);
    if (failed(error)) return std::string("error ").append(std::to_string(error.number));
    unsigned char buffer[16];
    std::size_t got = 0;
    if (failed(platform_.read(file.handle(), buffer, sizeof buffer, &got))) return "read failed";
    return std::string(reinterpret_cast<char*>(buffer), got);
  }

  ContestAsWorkingFolder scope_;
  const fs::path root_ = scope_.contest.root;
  PosixPlatform platform_;
};

TEST_F(PosixWalkTest, FollowsEveryKindOfLinkOneStepAtATime) {
  fs::create_symlink("../data/file.txt", "direct.txt");
  fs::create_symlink("hop2", "hop1");
  fs::create_symlink("../data/file.txt", "hop2");
  fs::create_symlink("hop1", "chain.txt");
  fs::create_symlink("../data", "folder");
  fs::create_symlink("folder/file.txt", "through-folder.txt");
  fs::create_symlink(root_ / "data" / "file.txt", "absolute.txt");
  fs::create_symlink("nothere", "dangling.txt");
  fs::create_symlink("loop.txt", "loop.txt");
  // Forty links in a row, as many as the kernel's own walk follows.
  fs::create_symlink("../data/file.txt", "l39");
  for (int i = 38; i >= 0; --i)
    fs::create_symlink(std::string("l").append(std::to_string(i + 1)),
                       std::string("l").append(std::to_string(i)));
  fs::create_symlink("l0", "forty-one.txt");
  struct Case {
    const char* path;
    std::string read;
  };
  const Case kCases[] = {
      {"direct.txt", "data"},
      {"chain.txt", "data"},
      {"through-folder.txt", "data"},
      {"folder/file.txt", "data"},
      {"absolute.txt", "data"},
      {"./../data/./file.txt", "data"},
      {"..//data/../data/file.txt", "data"},
      {"l0", "data"},
      {"forty-one.txt", "error 3"},
      {"loop.txt", "error 3"},
      {"dangling.txt", "error 2"},
      {"folder", "error 5"},
      {"direct.txt/more", "error 3"},
      {"", "error 2"},
  };
  for (const Case& c : kCases) EXPECT_EQ(read(c.path), c.read) << c.path;
}

TEST_F(PosixWalkTest, AReplacementTakesPlaceInTheFolderTheLinksLeadTo) {
  fs::create_symlink("../data", "folder");
  fs::create_symlink("folder/new.htm", "index.htm");
  Replacement page(platform_);
  ASSERT_FALSE(failed(beginReplacement(page, "index.htm", MissingTarget::kCreateEmpty)));
  EXPECT_EQ(std::string(page.target.name.bytes), "new.htm");
  EXPECT_EQ(page.target.folderPart, kAFolder);
  ASSERT_FALSE(failed(finishReplacement(page, "page", 4)));
  abandonReplacement(page);
  EXPECT_TRUE(fs::is_symlink("index.htm"));
  std::ifstream in(root_ / "data" / "new.htm");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "page");
}

TEST_F(PosixWalkTest, SaysWhetherTheFileOrAFolderOnTheWayFailed) {
  std::ofstream("plain.txt") << "x";
  struct Case {
    const char* path;
    FailedPart part;
  };
  for (const Case& c : {Case{"missing.txt", kTheFile}, Case{"nowhere/file.txt", kAFolder},
                        Case{"plain.txt/file.txt", kAFolder}}) {
    Walked walked;
    Error error = walkPath(c.path, IfMissing::kFail, &walked);
    EXPECT_TRUE(failed(error)) << c.path;
    EXPECT_EQ(error.part, c.part) << c.path;
  }
}

// A link keeps its owner when another account renames it into a folder it
// may write, so a link is followed only where nobody but its owner (or
// root, or the user running the tool) may write its folder: the organiser's
// own link in their own folder, and no link in one that its group or
// anyone may write, on the way to a file or to a folder.
TEST_F(PosixWalkTest, ALinkInAFolderOthersMayWriteIsNotFollowed) {
  for (const char* folder : {"own", "group", "open", "sticky"}) {
    fs::create_directory(folder);
    fs::create_symlink("../../data/file.txt", fs::path(folder) / "file.txt");
    fs::create_symlink("../../data", fs::path(folder) / "data");
  }
  fs::permissions("own", static_cast<fs::perms>(0755));
  fs::permissions("group", static_cast<fs::perms>(0775));
  fs::permissions("open", static_cast<fs::perms>(0757));
  fs::permissions("sticky", static_cast<fs::perms>(01777));
  struct Case {
    const char* path;
    std::string read;
  };
  for (const Case& c : {Case{"own/file.txt", "data"}, Case{"own/data/file.txt", "data"},
                        Case{"group/file.txt", "error 5"}, Case{"group/data/file.txt", "error 5"},
                        Case{"open/file.txt", "error 5"}, Case{"open/data/file.txt", "error 5"},
                        Case{"sticky/file.txt", "error 5"}})
    EXPECT_EQ(read(c.path), c.read) << c.path;
  Walked walked;
  EXPECT_EQ(walkPath("group/file.txt", IfMissing::kFail, &walked).refusal, kLinkInOthersFolder);
  // Judged where the link stands, not where the walk began.
  fs::create_symlink("group/file.txt", "via-group.txt");
  EXPECT_EQ(read("via-group.txt"), "error 5");
}

// A file of two names is used where only its owner may have made the
// second: in its owner's own folder, not in one that the folder's group
// may write too.
TEST_F(PosixWalkTest, ASecondNameInAFolderItsGroupMayWriteIsNotUsed) {
  for (const char* folder : {"own", "group"}) {
    fs::create_directory(folder);
    std::ofstream(fs::path(folder) / "one.txt") << "data";
    fs::create_hard_link(fs::path(folder) / "one.txt", fs::path(folder) / "two.txt");
  }
  fs::permissions("own", static_cast<fs::perms>(0755));
  fs::permissions("group", static_cast<fs::perms>(0775));
  EXPECT_EQ(read("own/two.txt"), "data");
  EXPECT_EQ(read("group/two.txt"), "error 5");
  Walked walked;
  EXPECT_EQ(walkPath("group/one.txt", IfMissing::kFail, &walked).refusal, kForeignHardLink);
}

// Links planted by another user, judged at every step: a run as root follows
// none of them, however they are chained, and the organiser's own chain
// still works.
TEST_F(PosixWalkTest, EveryLinkOfAChainMustBeTheUsersOrTheTargetOwners) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root, to plant links as nobody";
  auto plant = [&](const fs::path& target, const fs::path& link) {
    fs::create_symlink(target, link);
    ASSERT_EQ(lchown(link.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  };
  fs::permissions(root_ / "data" / "file.txt", static_cast<fs::perms>(0600));  // root's alone
  fs::create_directory("other");
  plant("../../data/file.txt", "other/b.txt");
  fs::create_symlink("other/b.txt", "root-then-nobody.txt");
  plant("../data", "nobodys-folder");
  fs::create_symlink("nobodys-folder/file.txt", "through-nobodys-folder.txt");
  fs::create_symlink("other/c.txt", "own-chain.txt");
  fs::create_symlink("../../data/file.txt", "other/c.txt");
  EXPECT_EQ(read("root-then-nobody.txt"), "error 5");
  EXPECT_EQ(read("other/b.txt"), "error 5");
  EXPECT_EQ(read("through-nobodys-folder.txt"), "error 5");
  EXPECT_EQ(read("nobodys-folder/file.txt"), "error 5");
  EXPECT_EQ(read("own-chain.txt"), "data");
  Walked walked;
  EXPECT_EQ(walkPath("root-then-nobody.txt", IfMissing::kFail, &walked).refusal, kForeignLink);
}

}  // namespace
