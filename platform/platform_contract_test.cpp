// What every platform promises, run over each of them as LevelDB's env tests
// run over any Env: the in-memory one, and the system's own (Linux, or
// Windows under Wine) in a scratch folder that is the working folder.
// Each system's own cases are beside this file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "platform/replacement.h"
#include "test_support/faulty_platform.h"
#include "test_support/platform_calls.h"
#include "test_support/world.h"

namespace {

class PlatformContractTest : public ::testing::TestWithParam<Where> {
 protected:
  void SetUp() override { world_ = makeWorld(GetParam()); }
  void TearDown() override {
    EXPECT_EQ(world_->openHandles(), 0) << "a handle outlived its owner";
    world_.reset();
  }

  World& world() { return *world_; }

 private:
  std::unique_ptr<World> world_;
};

TEST_P(PlatformContractTest, ReadsARegularFileWholeAndRefusesAFolderAndAMissingFile) {
  world().put("A.TXT", "1 0 0\r\n");
  world().put("../db.dat", std::string("records\0\x01\xff", 10));
  world().makeFolder("folder.txt");
  Error error;
  EXPECT_EQ(readThrough(world().platform(), "A.TXT", &error), "1 0 0\r\n");
  EXPECT_FALSE(failed(error));
  EXPECT_EQ(readThrough(world().platform(), "../db.dat", &error),
            std::string("records\0\x01\xff", 10));
  EXPECT_FALSE(failed(error));
  struct Case {
    const char* path;
    int number;
    Refusal refusal;
  };
  for (const Case& c : {Case{"missing.txt", kFileNotFound, kNotRefused},
                        Case{"folder.txt", kAccessDenied, kIsFolder}}) {
    readThrough(world().platform(), c.path, &error);
    EXPECT_EQ(error.number, c.number) << c.path;
    EXPECT_EQ(error.refusal, c.refusal) << c.path;
  }
}

// Hidden names, folders and names in UTF-8 included, each once, and each
// opens again by the name the search gave.
TEST_P(PlatformContractTest, ListsEveryEntryOnceByANameThatOpensAgain) {
  std::vector<std::string> expected = {".hidden.TXT", "Zo\xc3\xab.TXT", "dave.txtx", "index.htm",
                                       "sub"};
  for (int i = 0; i < 300; ++i)
    expected.push_back(std::string("P").append(std::to_string(i)) + ".TXT");
  for (const std::string& name : expected) {
    if (name == "sub") {
      world().makeFolder(name);
    } else {
      world().put(name, name);
    }
  }
  std::sort(expected.begin(), expected.end());
  Error error;
  EXPECT_EQ(listedThrough(world().platform(), &error), expected);
  EXPECT_FALSE(failed(error));
  EXPECT_EQ(readThrough(world().platform(), "Zo\xc3\xab.TXT", &error), "Zo\xc3\xab.TXT");
  EXPECT_FALSE(failed(error));
}

// A folder below lists as the working folder does, a folder that holds
// only a folder among the names of each; a file and a missing name are no
// folder to list.
TEST_P(PlatformContractTest, ListsAFolderBelowAndRefusesAFileOrAMissingOne) {
  world().put("part/A.TXT", "a");
  world().makeFolder("part/inner");
  world().put("outer/inner/B.TXT", "");
  world().put("B.TXT", "");
  struct Case {
    const char* folder;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{".", {"B.TXT", "outer", "part"}}, Case{"part", {"A.TXT", "inner"}},
                        Case{"outer", {"inner"}}, Case{"outer/inner", {"B.TXT"}}}) {
    Error error;
    EXPECT_EQ(listedThrough(world().platform(), &error, c.folder), c.names) << c.folder;
    EXPECT_FALSE(failed(error)) << c.folder;
  }
  Error error;
  listedThrough(world().platform(), &error, "missing");
  EXPECT_EQ(error.number, kFileNotFound);
  listedThrough(world().platform(), &error, "B.TXT");
  EXPECT_TRUE(failed(error));
  EXPECT_EQ(readThrough(world().platform(), "part/A.TXT", &error), "a")
      << "a file in the folder opens by its path";
}

// A folder's entries open in that folder, whatever the working folder holds
// under the same names, by the rule of openForReading.
TEST_P(PlatformContractTest, OpensEachEntryInTheFolderItsSearchReads) {
  world().put("A.TXT", "here");
  world().makeFolder("sub");
  world().put("sub/A.TXT", "in sub");
  world().put("sub/Zo\xc3\xab.TXT", "zo\xc3\xab");
  world().makeFolder("sub/folder.txt");
  using Entries = std::vector<std::pair<std::string, std::string>>;
  const std::string kRefused = "<error " + std::to_string(kAccessDenied) + ">";
  EXPECT_EQ(
      entriesThrough(world().platform(), "sub"),
      (Entries{{"A.TXT", "in sub"}, {"Zo\xc3\xab.TXT", "zo\xc3\xab"}, {"folder.txt", kRefused}}));
  EXPECT_EQ(entriesThrough(world().platform(), "."),
            (Entries{{"A.TXT", "here"}, {"sub", kRefused}}));
}

TEST_P(PlatformContractTest, ReplacesAFileAndCreatesAMissingOneLeavingNothingElse) {
  world().put("index.htm", "old");
  for (const char* path : {"index.htm", "new.dat"}) {
    Replacement replacement(world().platform());
    ASSERT_FALSE(failed(beginReplacement(replacement, path, MissingTarget::kLeaveMissing)));
    ASSERT_FALSE(failed(finishReplacement(replacement, "new", 3)));
  }
  EXPECT_EQ(world().content("index.htm"), "new");
  EXPECT_EQ(world().content("new.dat"), "new");
  EXPECT_EQ(world().names(), (std::vector<std::string>{"index.htm", "new.dat"}));
}

// The temporary file is the only name a replacement adds before its rename,
// one of the replacement's own names, and none that the result scan would
// take for a participant; abandoned, it is gone, and a missing target stays
// missing.
TEST_P(PlatformContractTest, AnAbandonedReplacementLeavesNothingBehind) {
  world().put("index.htm", "old");
  {
    Replacement replacement(world().platform());
    ASSERT_FALSE(failed(beginReplacement(replacement, "index.htm", MissingTarget::kLeaveMissing)));
    ASSERT_FALSE(failed(world().platform().write(replacement.temporary.file, "half", 4)));
    std::vector<std::string> names = world().names();
    std::erase(names, "index.htm");
    ASSERT_LE(names.size(), 1u) << "an unnamed file is nowhere to be seen";
    for (const std::string& name : names) {
      EXPECT_TRUE(isTemporaryName(name)) << name;
      EXPECT_FALSE(name.ends_with(".txt") || name.ends_with(".TXT")) << name;
    }
  }
  EXPECT_EQ(world().content("index.htm"), "old");
  EXPECT_EQ(world().names(), std::vector<std::string>{"index.htm"});
  {
    Replacement replacement(world().platform());
    ASSERT_FALSE(failed(beginReplacement(replacement, "new.dat", MissingTarget::kLeaveMissing)));
    EXPECT_FALSE(replacement.target.exists);
  }
  EXPECT_EQ(world().names(), std::vector<std::string>{"index.htm"}) << "no target was created";
}

// A temporary file that a killed run left beside the target goes with the
// next replacement in its folder, and nothing else does: not a name that is
// not quite a temporary file's, nor a folder of one, nor one in another
// folder, nor the temporary file of a replacement under way.
TEST_P(PlatformContractTest, AReplacementRemovesTheTemporaryFilesAKilledRunLeft) {
  const std::vector<std::string> others = {".scoreboard-abc12.tmp", ".scoreboard-abc123.old",
                                           ".scoreboard-xyz789.TMP", "x.scoreboard-abc123.tmp"};
  world().put("index.htm", "old");
  world().put("other.htm", "old");
  world().put(".scoreboard-abc123.tmp", "half a page");
  world().put(".scoreboard-0a1b2c.tmp", "");
  for (const std::string& name : others) world().put(name, "not ours");
  world().makeFolder(".scoreboard-def456.tmp");
  world().put("part/.scoreboard-ghi789.tmp", "another folder's");
  {
    Replacement underWay(world().platform());
    ASSERT_FALSE(failed(beginReplacement(underWay, "index.htm", MissingTarget::kLeaveMissing)));
    Replacement next(world().platform());
    ASSERT_FALSE(failed(beginReplacement(next, "other.htm", MissingTarget::kLeaveMissing)));
    ASSERT_FALSE(failed(finishReplacement(next, "new", 3)));
    ASSERT_FALSE(failed(finishReplacement(underWay, "new", 3)));
  }
  EXPECT_EQ(world().content("index.htm"), "new");
  EXPECT_EQ(world().content("other.htm"), "new");
  std::vector<std::string> expected = others;
  for (const char* name : {".scoreboard-def456.tmp", "index.htm", "other.htm", "part"})
    expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(world().names(), expected);
  EXPECT_EQ(world().names("part"), std::vector<std::string>{".scoreboard-ghi789.tmp"});
}

// Nor is a live replacement's temporary file a killed run's from its close
// to its rename: another replacement begun in its folder meanwhile, as
// another run's would be, leaves it, and both are put in place.
TEST_P(PlatformContractTest, AClosedTemporaryFileIsNoKilledRunsUntilItIsRenamed) {
#ifdef _WIN32
  if (GetParam() == Where::kSystem)
    GTEST_SKIP() << "Windows keeps no hold on a closed file: a folder's replacements go in turn";
#endif
  world().put("index.htm", "old");
  world().put("other.htm", "old");
  Replacement first(world().platform());
  ASSERT_FALSE(failed(beginReplacement(first, "index.htm", MissingTarget::kLeaveMissing)));
  ASSERT_FALSE(failed(completeReplacement(first, "first", 5)));
  {
    Replacement second(world().platform());
    ASSERT_FALSE(failed(beginReplacement(second, "other.htm", MissingTarget::kLeaveMissing)));
    ASSERT_FALSE(failed(finishReplacement(second, "second", 6)));
  }
  ASSERT_FALSE(failed(commitReplacement(first)));
  EXPECT_EQ(world().content("index.htm"), "first");
  EXPECT_EQ(world().content("other.htm"), "second");
  EXPECT_EQ(world().names(), (std::vector<std::string>{"index.htm", "other.htm"}));
}

// Replacements begun one after another in several folders stay each in its
// own until each is put in place or abandoned.
TEST_P(PlatformContractTest, KeepsReplacementsInSeveralFoldersApart) {
  for (const char* folder : {"a", "b"}) world().makeFolder(folder);
  const std::vector<std::string> paths = {"a/page.htm", "b/page.htm", "page.htm"};
  for (const std::string& path : paths) world().put(path, "old " + path);
  {
    std::vector<std::unique_ptr<Replacement>> replacements;
    for (const std::string& path : paths) {
      replacements.push_back(std::make_unique<Replacement>(world().platform()));
      ASSERT_FALSE(failed(
          beginReplacement(*replacements.back(), path.c_str(), MissingTarget::kLeaveMissing)));
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
      std::string content = "new " + paths[i];
      ASSERT_FALSE(failed(completeReplacement(*replacements[i], content.data(), content.size())));
    }
    // b's is abandoned by its owner.
    ASSERT_FALSE(failed(commitReplacement(*replacements[2])));
    ASSERT_FALSE(failed(commitReplacement(*replacements[0])));
  }
  EXPECT_EQ(world().content("a/page.htm"), "new a/page.htm");
  EXPECT_EQ(world().content("b/page.htm"), "old b/page.htm");
  EXPECT_EQ(world().content("page.htm"), "new page.htm");
  EXPECT_EQ(world().names(), (std::vector<std::string>{"a", "b", "page.htm"}));
  for (const char* folder : {"a", "b"})
    EXPECT_EQ(world().names(folder), std::vector<std::string>{"page.htm"}) << folder;
}

// A file without a write permission bit is refused on its attributes, even
// to root, who could write it.
TEST_P(PlatformContractTest, RefusesAReadOnlyTargetAndAFolderCreatingNothing) {
  world().put("readonly.htm", "old");
  world().makeReadOnly("readonly.htm");
  world().makeFolder("folder.htm");
  struct Case {
    const char* path;
    Refusal refusal;
  };
  for (const Case& c : {Case{"readonly.htm", kNoWriteBit}, Case{"folder.htm", kIsFolder}}) {
    Replacement replacement(world().platform());
    Error error = beginReplacement(replacement, c.path, MissingTarget::kCreateEmpty);
    EXPECT_EQ(error.number, kAccessDenied) << c.path;
    EXPECT_EQ(error.refusal, c.refusal) << c.path;
  }
  EXPECT_EQ(world().content("readonly.htm"), "old");
  EXPECT_EQ(world().names(), (std::vector<std::string>{"folder.htm", "readonly.htm"}));
}

// A close gives the handle up before it notices a break, so that the
// unwinding has nothing left to release.
TEST_P(PlatformContractTest, ACloseReleasesItsHandleBeforeItNoticesABreak) {
  world().put("A.TXT", "a");
  FaultyPlatform platform(world().platform());
  OwnedHandle file(platform);
  ASSERT_FALSE(failed(file.openForReading("A.TXT")));
  platform.ctrlCArrives();
  EXPECT_THROW(static_cast<void>(file.close()), KeyboardBreak);
  EXPECT_EQ(world().openHandles(), 0);
  Handle other;
  EXPECT_THROW(static_cast<void>(platform.openForReading("A.TXT", &other)), KeyboardBreak);
}

// A process may make more than one replacement (the standings make two): a
// break as the first renames leaves its new content, and ends the run
// before the second begins, which then leaves its target as it was.
TEST_P(PlatformContractTest, ABreakDuringOneRenameEndsTheRunBeforeTheNextReplacement) {
  world().put("first.htm", "old");
  world().put("second.htm", "old");
  FaultyPlatform platform(world().platform());
  platform.fault = {Call::kMoveOver, 1, Fault::kCtrlC, 0};
  Replacement first(platform);
  ASSERT_FALSE(failed(beginReplacement(first, "first.htm", MissingTarget::kLeaveMissing)));
  EXPECT_FALSE(failed(finishReplacement(first, "new", 3)));
  ASSERT_TRUE(platform.faultHit);
  EXPECT_EQ(world().content("first.htm"), "new");
  {
    Replacement second(platform);
    EXPECT_THROW(
        static_cast<void>(beginReplacement(second, "second.htm", MissingTarget::kCreateEmpty)),
        KeyboardBreak);
  }
  abandonReplacement(first);
  EXPECT_EQ(world().content("second.htm"), "old");
  EXPECT_EQ(world().names(), (std::vector<std::string>{"first.htm", "second.htm"}));
}

// What a read of up to 8 bytes gives.
std::string readSome(Platform& platform, Handle file) {
  unsigned char buffer[8];
  std::size_t got = 0;
  if (failed(platform.read(file, buffer, sizeof buffer, &got))) return "<read failed>";
  return std::string(reinterpret_cast<char*>(buffer), got);
}

// A close that fails has released the handle all the same, and the system
// may give its number to the next open: the way out must leave that one
// alone, for a file's owner and for a replacement's temporary file.
TEST_P(PlatformContractTest, AFailedCloseIsNotClosedAgainOnTheWayOut) {
  world().put("A.TXT", "a");
  world().put("B.TXT", "b");
  world().put("index.htm", "old");
  {
    FaultyPlatform platform(world().platform());
    platform.fault = {Call::kClose, 1, Fault::kError, EIO};
    OwnedHandle later(platform);
    {
      OwnedHandle file(platform);
      ASSERT_FALSE(failed(file.openForReading("A.TXT")));
      EXPECT_TRUE(failed(file.close()));
      ASSERT_FALSE(failed(later.openForReading("B.TXT")));
    }
    EXPECT_EQ(readSome(platform, later.handle()), "b");
    EXPECT_FALSE(failed(later.close()));
  }
  {
    FaultyPlatform platform(world().platform());
    platform.fault = {Call::kClose, 1, Fault::kError, EIO};
    OwnedHandle later(platform);
    {
      Replacement page(platform);
      ASSERT_FALSE(failed(beginReplacement(page, "index.htm", MissingTarget::kLeaveMissing)));
      EXPECT_TRUE(failed(finishReplacement(page, "new", 3)));
      EXPECT_EQ(page.step, Replacement::kClosing);
      // Standard input's copy takes the lowest number free, as a descriptor does.
      ASSERT_FALSE(failed(later.openStandardInput()));
    }
    EXPECT_FALSE(failed(later.close())) << "closed by the replacement's way out";
  }
  EXPECT_EQ(world().content("index.htm"), "old");
  EXPECT_EQ(world().names(), (std::vector<std::string>{"A.TXT", "B.TXT", "index.htm"}));
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformContractTest,
                         ::testing::Values(Where::kMemory, Where::kMemoryWithNamedTemporaries,
                                           Where::kSystem),
                         [](const ::testing::TestParamInfo<Where>& info) {
                           return std::string(whereName(info.param));
                         });

}  // namespace
