// The replacement set over every platform, as the contract runs: what it
// puts in place, what a failure, a break and each failing call leave, and
// how few handles it holds however many files it has.

#include "platform/replacement_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/held_breaks.h"
#include "platform/platform_wrapper.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"
#include "test_support/sweep.h"
#include "test_support/world.h"

namespace {

const std::vector<std::string> kFolders = {".", "a", "b"};

// The standings' table, their chart in another folder, which the table goes
// after, and a page that is missing until the set takes it in.
struct Members {
  std::size_t table;
  std::size_t chart;
  std::size_t page;
};

const char kTable[] = "standings.htm";
const char kChart[] = "a/chart.svg";
const char kPage[] = "b/index.htm";

void arrange(World& world) {
  world.put(kTable, "old table");
  world.put(kChart, "old chart");
  world.makeFolder("b");
}

// Whether any of them failed its check.
bool addAll(ReplacementSet& set, Members* added) {
  bool anyFailed = failed(addToSet(set, kTable, MissingTarget::kLeaveMissing, &added->table));
  anyFailed |= failed(addToSet(set, kChart, MissingTarget::kLeaveMissing, &added->chart));
  anyFailed |= failed(addToSet(set, kPage, MissingTarget::kCreateEmpty, &added->page));
  set.members[added->table].after = added->chart;
  return anyFailed;
}

void giveAll(ReplacementSet& set, const Members& added) {
  giveContent(set, added.table, "new table");
  giveContent(set, added.chart, "new chart");
  giveContent(set, added.page, "new page");
}

struct Contents {
  std::string table;
  std::string chart;
  std::string page;
  bool operator==(const Contents&) const = default;
};

Contents contentsOf(World& world) {
  return {world.content(kTable), world.content(kChart), world.content(kPage)};
}

const Contents kNew = {"new table", "new chart", "new page"};

// Counts the handles a platform holds open at once: files, searches and
// the folders of replacements.
class HandleCounter : public PlatformWrapper {
 public:
  explicit HandleCounter(Platform& target) : PlatformWrapper(target) {}
  std::size_t most = 0;

  void release(Handle handle) override {
    open_.erase(handle);
    PlatformWrapper::release(handle);
  }

 protected:
  Error doOpenForReading(const char* path, Handle* file) override {
    Error error = PlatformWrapper::doOpenForReading(path, file);
    return noted(error, *file);
  }
  Error doOpenSearch(const char* folder, Handle* search) override {
    Error error = PlatformWrapper::doOpenSearch(folder, search);
    return noted(error, *search);
  }
  Error doFindReplaceTarget(const char* path, ReplaceTarget* target) override {
    Error error = PlatformWrapper::doFindReplaceTarget(path, target);
    return noted(error, target->folder);
  }
  Error doCreateTemporary(const ReplaceTarget& target, TemporaryFile* temporary) override {
    Error error = PlatformWrapper::doCreateTemporary(target, temporary);
    return noted(error, temporary->file);
  }
  Error doClose(Handle file) override {
    open_.erase(file);
    return PlatformWrapper::doClose(file);
  }

 private:
  Error noted(const Error& error, Handle handle) {
    if (!failed(error)) open_.insert(handle);
    most = std::max(most, open_.size());
    return error;
  }
  std::set<Handle> open_;
};

class ReplacementSetTest : public ::testing::TestWithParam<Where> {
 protected:
  void SetUp() override {
    world_ = makeWorld(GetParam());
    arrange(*world_);
  }
  void TearDown() override {
    EXPECT_TRUE(world_->noReplacementFiles(kFolders)) << "a temporary file was left behind";
    EXPECT_EQ(world_->openHandles(), 0) << "a handle outlived its owner";
    world_.reset();
  }
  World& world() { return *world_; }

 private:
  std::unique_ptr<World> world_;
};

// A member holds nothing open once it is checked, and the set holds one
// replacement's folder and file at most while it commits, whatever the
// number of its files.
TEST_P(ReplacementSetTest, PutsEveryFileInPlaceHoldingTwoHandlesAtMost) {
  for (const char* folder : {"c", "d", "e"}) world().put(std::string(folder) + "/index.htm", "old");
  HandleCounter counted(world().platform());
  ReplacementSet set(counted);
  Members added{};
  ASSERT_FALSE(addAll(set, &added));
  std::vector<std::size_t> more(3);
  for (std::size_t i = 0; i < more.size(); ++i) {
    std::string path = std::string(1, static_cast<char>('c' + i)) + "/index.htm";
    ASSERT_FALSE(failed(addToSet(set, path, MissingTarget::kLeaveMissing, &more[i])));
    giveContent(set, more[i], "new " + path);
  }
  EXPECT_EQ(world().openHandles(), 0) << "a checked file holds nothing open";
  EXPECT_EQ(world().content(kPage), "") << "the missing page is made empty when it is checked";
  giveAll(set, added);
  EXPECT_TRUE(commitSet(set).empty());
  EXPECT_EQ(contentsOf(world()), kNew);
  for (const char* path : {"c/index.htm", "d/index.htm", "e/index.htm"})
    EXPECT_EQ(world().content(path), std::string("new ") + path);
  for (const SetMember& member : set.members) EXPECT_EQ(member.state, MemberState::kInPlace);
  EXPECT_EQ(counted.most, 2u);
}

// A file written only where it stands is written over one that is there,
// and where there is none, nothing is made, and no error said: a folder of
// a layout from before that file, which the run may not write, stays as it is.
TEST_P(ReplacementSetTest, AFileOnlyWhereItStandsIsMadeNowhereElse) {
  world().put("c/title.htm", "");
  world().makeFolder("d");
  ReplacementSet set(world().platform());
  std::size_t there = kNoMember;
  std::size_t missing = kNoMember;
  ASSERT_FALSE(failed(addToSet(set, "c/title.htm", MissingTarget::kOnlyWhereItStands, &there)));
  ASSERT_FALSE(failed(addToSet(set, "d/title.htm", MissingTarget::kOnlyWhereItStands, &missing)));
  EXPECT_EQ(set.members[missing].state, MemberState::kKept);
  giveContent(set, there, "Apples");
  giveContent(set, missing, "Pears");
  EXPECT_TRUE(commitSet(set).empty());
  EXPECT_EQ(world().content("c/title.htm"), "Apples");
  EXPECT_EQ(world().content("d/title.htm"), "<missing>");
  EXPECT_TRUE(world().noReplacementFiles({"c", "d"}));
}

struct FailureCase {
  const char* label;
  Fault fault;
  bool chartReadOnly;
  bool pageGiven;
  Contents after;
  std::vector<std::string> failed;  // what commitSet names
};

// The chart is put in place first, as the table goes after it.
const FailureCase kFailureCases[] = {
    {"the chart cannot be written",
     {Call::kWrite, 1, Fault::kError, ENOSPC},
     false,
     true,
     {"old table", "old chart", "new page"},
     {kChart}},
    {"the table cannot be renamed",
     {Call::kMoveOver, 2, Fault::kError, EIO},
     false,
     true,
     {"old table", "new chart", "new page"},
     {kTable}},
    {"the page's folder cannot be flushed",
     {Call::kSyncFolder, 3, Fault::kError, EIO},
     false,
     true,
     {"new table", "new chart", "new page"},
     {kPage}},
    {"the chart is read-only", {}, true, true, {"old table", "old chart", "new page"}, {}},
    {"the page is given nothing", {}, false, false, {"new table", "new chart", ""}, {}},
};

TEST_P(ReplacementSetTest, AFailureKeepsItsFileAndEachThatGoesAfterIt) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<World> fresh = makeWorld(GetParam());
    arrange(*fresh);
    if (c.chartReadOnly) fresh->makeReadOnly(kChart);
    FaultyPlatform faulty(fresh->platform());
    faulty.fault = c.fault;
    ReplacementSet set(faulty);
    Members added{};
    ASSERT_FALSE(failed(addToSet(set, kTable, MissingTarget::kLeaveMissing, &added.table)));
    Error chart = addToSet(set, kChart, MissingTarget::kLeaveMissing, &added.chart);
    EXPECT_EQ(chart.refusal, c.chartReadOnly ? kNoWriteBit : kNotRefused);
    ASSERT_FALSE(failed(addToSet(set, kPage, MissingTarget::kCreateEmpty, &added.page)));
    set.members[added.table].after = added.chart;
    giveContent(set, added.table, "new table");
    giveContent(set, added.chart, "new chart");
    if (c.pageGiven) giveContent(set, added.page, "new page");
    std::vector<std::string> named;
    for (std::size_t member : commitSet(set)) {
      named.push_back(set.members[member].path);
      EXPECT_TRUE(failed(set.members[member].error));
    }
    EXPECT_EQ(named, c.failed);
    EXPECT_EQ(contentsOf(*fresh), c.after);
    EXPECT_TRUE(fresh->noReplacementFiles(kFolders));
    EXPECT_EQ(fresh->openHandles(), 0);
  }
}

// Every platform call fails in turn, and then a Ctrl-C arrives at each:
// each file is old or new, the table new only with its chart; a break ends
// the run with every file old before the first rename, and changes
// nothing from it on.
TEST_P(ReplacementSetTest, EveryFailingCallAndEveryBreakLeavesEachFileOldOrNew) {
  for (Fault::Kind kind : {Fault::kError, Fault::kCtrlC}) {
    int swept = sweepCalls(200, [&](int k) {
      std::unique_ptr<World> fresh = makeWorld(GetParam());
      arrange(*fresh);
      FaultyPlatform faulty(fresh->platform());
      faulty.fault = {Call::kAny, k, kind, 0};
      bool broke = false;
      try {
        ReplacementSet set(faulty);
        Members added{};
        addAll(set, &added);
        giveAll(set, added);
        commitSet(set);
      } catch (const KeyboardBreak&) {
        broke = true;
      }
      if (!faulty.faultHit) return false;
      std::string at = "call " + std::to_string(k) + ", " + faulty.faultPath;
      Contents now = contentsOf(*fresh);
      bool pageOld = now.page == "" || now.page == "<missing>";
      EXPECT_TRUE(now.table == "old table" || now.table == kNew.table) << at;
      EXPECT_TRUE(now.chart == "old chart" || now.chart == kNew.chart) << at;
      EXPECT_TRUE(pageOld || now.page == kNew.page) << at;
      EXPECT_TRUE(now.table == "old table" || now.chart == kNew.chart) << at;
      if (kind == Fault::kCtrlC) {
        EXPECT_EQ(broke, now.chart == "old chart") << at;
        EXPECT_TRUE(broke ? now.table == "old table" && pageOld : now == kNew) << at;
      }
      EXPECT_TRUE(fresh->noReplacementFiles(kFolders)) << at;
      EXPECT_EQ(fresh->openHandles(), 0) << at;
      return true;
    });
    EXPECT_GT(swept, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, ReplacementSetTest,
                         ::testing::Values(Where::kMemory, Where::kMemoryWithNamedTemporaries,
                                           Where::kSystem),
                         [](const ::testing::TestParamInfo<Where>& info) {
                           return std::string(whereName(info.param));
                         });

// Breaks held through a platform are held through the one it wraps and
// the one that wraps it, as the standings' parts' folders wrap theirs.
TEST(HeldBreaksTest, HoldThroughEveryWrapper) {
  FakePlatform fake;
  fake.addFile("A.TXT", "a");
  FaultyPlatform inner(fake);
  PlatformWrapper outer(static_cast<Platform&>(inner));
  inner.ctrlCArrives();
  for (Platform* holder : {static_cast<Platform*>(&inner), static_cast<Platform*>(&outer)}) {
    HeldBreaks held(*holder);
    for (Platform* caller : {static_cast<Platform*>(&inner), static_cast<Platform*>(&outer)}) {
      Handle file = -1;
      EXPECT_NO_THROW(static_cast<void>(caller->openForReading("A.TXT", &file)));
      caller->release(file);
    }
  }
  for (Platform* caller : {static_cast<Platform*>(&inner), static_cast<Platform*>(&outer)}) {
    Handle file = -1;
    EXPECT_THROW(static_cast<void>(caller->openForReading("A.TXT", &file)), KeyboardBreak);
  }
  EXPECT_EQ(fake.openHandles(), 0);
}

}  // namespace
