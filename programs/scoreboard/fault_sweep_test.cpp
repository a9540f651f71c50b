// Fails, or breaks, every platform call of a whole run in turn, and checks that
// the page is then either the complete new one or exactly the old one. The
// same sweep runs over the in-memory platform and over the system's own in
// a scratch folder, since faults are injected by a wrapper around either.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "programs/scoreboard/driver.h"
#include "test_support/allocation_faults.h"
#include "test_support/expected_page.h"
#include "test_support/faulty_platform.h"
#include "test_support/shown_paths.h"
#include "test_support/sweep.h"
#include "test_support/sweep_contest.h"
#include "test_support/world.h"

namespace {

using expected_page::kOldPage;

using sweep_contest::kCompletePage;
using sweep_contest::kDirectory;
using sweep_contest::kPageWithoutDirectory;
using sweep_contest::kResultFolder;

const std::vector<const char*>& kArguments = sweep_contest::kCommandLine;

// A world with the sweep's contest in it, with BEN.TXT as given: a bad
// token there stops the run.
std::unique_ptr<World> makeSweptWorld(Where where,
                                      const std::string& ben = kResultFolder[2].second) {
  std::unique_ptr<World> world = makeWorld(where);
  world->put("../db.dat", kDirectory);
  world->put("index.htm", kOldPage);
  world->setMode("index.htm", sweep_contest::kPageMode);
  for (const auto& [name, content] : kResultFolder)
    world->put(name, name == "BEN.TXT" ? ben : content);
  return world;
}

const std::string kBadBen = "1 0 $X\r\n";

class FaultSweepTest : public ::testing::TestWithParam<Where> {
 protected:
  // A run over the world with one fault aimed at it; false when the fault
  // hit no call, as the run made fewer.
  template <typename Check>
  bool runWith(Fault fault, Check check, const std::string& ben = kResultFolder[2].second) {
    std::unique_ptr<World> world = makeSweptWorld(GetParam(), ben);
    FaultyPlatform faulty(world->platform());
    faulty.quiet = true;
    faulty.fault = fault;
    int status = runScoreboard(faulty, static_cast<int>(kArguments.size()), kArguments.data());
    if (!faulty.faultHit) return false;
    SCOPED_TRACE("call " + std::to_string(fault.nth) + " on '" + faulty.faultPath + "'");
    check(status, faulty, *world);
    EXPECT_TRUE(world->noReplacementFiles());
    EXPECT_EQ(world->openHandles(), 0);
    return true;
  }
};

TEST_P(FaultSweepTest, TheContestRunsCleanlyWithoutFaults) {
  std::unique_ptr<World> world = makeSweptWorld(GetParam());
  FaultyPlatform counted(world->platform());
  counted.quiet = true;
  EXPECT_EQ(runScoreboard(counted, static_cast<int>(kArguments.size()), kArguments.data()), 0);
  EXPECT_EQ(world->content("index.htm"), kCompletePage);
  if (world->hasModes()) {
    EXPECT_EQ(world->mode("index.htm"), sweep_contest::kPageMode);
  }
  EXPECT_GT(counted.calls, 10);
}

constexpr int kMostCalls = 200;

TEST_P(FaultSweepTest, EveryFailingCallLeavesTheNewPageOrExactlyTheOldOne) {
  int swept = sweepCalls(kMostCalls, [this](int k) {
    return runWith(
        {Call::kAny, k, Fault::kError, 0}, [](int status, FaultyPlatform& faulty, World& world) {
          if (status == 0) {
            // The one tolerated failure: a directory file that cannot be opened counts as none.
            EXPECT_EQ(*faulty.faultHit, Call::kOpenForReading);
            EXPECT_EQ(faulty.faultPath, "../db.dat");
            EXPECT_EQ(world.content("index.htm"), kPageWithoutDirectory);
            EXPECT_EQ(faulty.console, "");
          } else {
            EXPECT_TRUE(faulty.console.starts_with(sweep_contest::stopLinePrefix(status)))
                << faulty.console;
            // Only the flush of the folder comes after the rename, with the new page in place.
            EXPECT_EQ(world.content("index.htm"),
                      *faulty.faultHit == Call::kSyncFolder ? kCompletePage : kOldPage);
          }
          if (world.hasModes()) {
            EXPECT_EQ(world.mode("index.htm"), sweep_contest::kPageMode);
          }
        });
  });
  EXPECT_GT(swept, 20) << "the sweep stopped early";
}

TEST_P(FaultSweepTest, CtrlCAtEveryCallLeavesTheOldPage) {
  int swept = sweepCalls(kMostCalls, [this](int k) {
    return runWith(
        {Call::kAny, k, Fault::kCtrlC, 0}, [](int status, FaultyPlatform& faulty, World& world) {
          // Once the rename has begun, a Ctrl-C changes nothing: 255 always means the
          // old page. One that arrives as the rename is made is the kernel sweep's
          // signal at the rename.
          bool afterRename =
              *faulty.faultHit == Call::kMoveOver || *faulty.faultHit == Call::kSyncFolder;
          EXPECT_EQ(status, afterRename ? 0 : 255);
          EXPECT_EQ(faulty.console, "");
          EXPECT_EQ(world.content("index.htm"), afterRename ? kCompletePage : kOldPage);
        });
  });
  EXPECT_GT(swept, 20) << "the sweep stopped early";
}

TEST_P(FaultSweepTest, CtrlBreakAtEveryCallEndsTheRunThenShowsCaretC) {
  for (bool stopping : {false, true}) {
    int swept = sweepCalls(kMostCalls, [this, stopping](int k) {
      return runWith(
          {Call::kAny, k, Fault::kCtrlBreak, 0},
          [stopping](int status, FaultyPlatform& faulty, World& world) {
            SCOPED_TRACE(stopping ? "a run that stops at a bad token" : "a complete run");
            EXPECT_EQ(status, 255);
            EXPECT_EQ(faulty.console, "^C\r\n");
            EXPECT_EQ(world.content("index.htm"), stopping ? kOldPage : kCompletePage);
          },
          stopping ? kBadBen : kResultFolder[2].second);
    });
    EXPECT_GT(swept, stopping ? 10 : 20) << "the sweep stopped early";
  }
}

// The words of a stop for memory, by the phase its line names: what the
// memory was for. The run's tables come before its first phase.
bool areMemoryWords(const std::string& phase, const std::string& words) {
  const std::multimap<std::string, std::string> kForWhat = {
      {"0002", "the run's tables"},
      {"0002", withShownPaths("the participant directory, ../db.dat", {"../db.dat"})},
      {"0004", "replacing index.htm"},
      {"0005", "the table of result files"},
      {"0007", "the new page"},
  };
  auto [from, to] = kForWhat.equal_range(phase);
  for (auto it = from; it != to; ++it) {
    if (words == "scoreboard: error: not enough memory for " + it->second +
                     " (is the memory of the process limited, by ulimit -v or -d, or a unit's "
                     "LimitAS= or LimitDATA=?)\n")
      return true;
  }
  return false;
}

// Each allocation of a whole run fails in turn, and every one after it, as
// in a process whose memory has run out: the run stops with the number of
// its own, its line and one line of words, and leaves the old page, no
// temporary file and no handle open.
TEST_P(FaultSweepTest, EveryFailingAllocationStopsWithTheOldPage) {
  constexpr int kMostAllocations = 500;
  std::set<std::string> phases;
  int swept = sweepCalls(kMostAllocations, [&](int k) {
    std::unique_ptr<World> world = makeSweptWorld(GetParam());
    FaultyPlatform faulty(world->platform());
    faulty.quiet = true;
    allocation_faults::arm(k);
    int status = runScoreboard(faulty, static_cast<int>(kArguments.size()), kArguments.data());
    if (!allocation_faults::disarm()) {
      EXPECT_EQ(status, 0) << faulty.diagnostics;
      EXPECT_EQ(world->content("index.htm"), kCompletePage);
      return false;
    }
    SCOPED_TRACE("allocation " + std::to_string(k));
    EXPECT_EQ(status, kOutOfMemory);
    const std::string prefix = "Runtime error 203 at ";
    EXPECT_TRUE(faulty.console.starts_with(prefix)) << faulty.console;
    std::string phase = faulty.console.substr(std::min(prefix.size(), faulty.console.size()), 4);
    phases.insert(phase);
    EXPECT_EQ(faulty.console, prefix + phase + ":0000.\r\n");
    EXPECT_TRUE(areMemoryWords(phase, faulty.diagnostics)) << faulty.diagnostics;
    EXPECT_EQ(world->content("index.htm"), kOldPage);
    if (world->hasModes()) {
      EXPECT_EQ(world->mode("index.htm"), sweep_contest::kPageMode);
    }
    EXPECT_TRUE(world->noReplacementFiles());
    EXPECT_EQ(world->openHandles(), 0);
    return true;
  });
  EXPECT_GT(swept, 20) << "the sweep stopped early";
  // The run's tables, the directory's, the result files' and the page's.
  EXPECT_EQ(phases, (std::set<std::string>{"0002", "0005", "0007"}));
}

INSTANTIATE_TEST_SUITE_P(Platforms, FaultSweepTest,
                         ::testing::Values(Where::kMemory, Where::kMemoryWithNamedTemporaries,
                                           Where::kSystem),
                         [](const ::testing::TestParamInfo<Where>& info) {
                           return std::string(whereName(info.param));
                         });

}  // namespace
