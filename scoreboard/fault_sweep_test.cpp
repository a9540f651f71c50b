// Fails, or breaks, every platform call of a whole run in turn, and checks that
// the page is then either the complete new one or exactly the old one. The
// same sweep runs over the in-memory platform and over the system's own in
// a scratch folder, since faults are injected by a wrapper around either.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/replacement.h"
#include "platform/system_platform.h"
#include "scoreboard/driver.h"
#include "testing/directory_record.h"
#include "testing/expected_page.h"
#include "testing/fake_platform.h"
#include "testing/faulty_platform.h"
#include "testing/scratch.h"
#include "testing/sweep.h"

namespace fs = std::filesystem;

namespace {

using expected_page::marks;
using expected_page::page;
using expected_page::row;

const std::string kOldPage = "<p>the page from before</p>\r\n";

// Three participants, two of them in the directory, a file that is not a
// result file, and an existing page of mode 0640.
const std::string kDirectory = directoryRecord("ANN", "Ann", "ann@example.org") +
                               directoryRecord("cy", "Cy", "cy@example.org");
const std::vector<std::pair<std::string, std::string>> kWorkingFiles = {
    {"ANN.TXT", "1 0 0\r\n1 0 0\r\n0 0 -1\r\n"},
    {"notes.md", "not a result file"},
    {"BEN.TXT", "0 0 0\n1 0 0\n1 0 0\n"},
    {"CY.txt", "1 0 0\r1 0 0\r1 0 0\r"},
};

const std::vector<const char*> kArguments = {"scoreboard", "3", "1", "5", "10"};

std::string cell(const char* name, const char* email) {
  return std::string("<a href='mailto:") + email + "'>" + name + "</a>";
}

// Ranked: CY 25, BEN 20, ANN 15, whatever order the directory lists them in.
const std::string kCompletePage = page(row(cell("Cy", "cy@example.org"), marks("..."), "25") +
                                       row("BEN.TXT", marks("F.."), "20") +
                                       row(cell("Ann", "ann@example.org"), marks("..T"), "15"));
const std::string kPageWithoutDirectory =
    page(row("CY.txt", marks("..."), "25") + row("BEN.TXT", marks("F.."), "20") +
         row("ANN.TXT", marks("..T"), "15"));

// Where a swept run happens, with the contest above in it.
class World {
 public:
  virtual ~World() = default;
  virtual Platform& platform() = 0;
  virtual std::string page() = 0;
  virtual unsigned pageMode() = 0;
  // Windows has no permission bits, so that there are none to keep.
  virtual bool hasModes() { return true; }
  virtual std::vector<std::string> workingDirectoryNames() = 0;
  virtual int openHandles() = 0;
};

class MemoryWorld : public World {
 public:
  MemoryWorld(bool namedTemporaries, const std::string& ben) {
    fake_.addFile("../db.dat", kDirectory);
    fake_.addFile("index.htm", kOldPage, 0640);
    for (const auto& [name, content] : kWorkingFiles)
      fake_.addFile(name, name == "BEN.TXT" ? ben : content);
    fake_.namedTemporaries = namedTemporaries;
  }
  Platform& platform() override { return fake_; }
  std::string page() override { return *fake_.contentOf("index.htm"); }
  unsigned pageMode() override { return fake_.find("index.htm")->mode; }
  std::vector<std::string> workingDirectoryNames() override {
    return fake_.workingDirectoryNames();
  }
  int openHandles() override { return fake_.openHandles(); }

 private:
  FakePlatform fake_;
};

// The system's platform, run in a scratch folder that is the working
// directory for as long as the world lasts.
class SystemWorld : public World {
 public:
  explicit SystemWorld(const std::string& ben) : contest_(scope_.contest) {
    writeFile(contest_.root / "db.dat", kDirectory);
    writeFile(contest_.work() / "index.htm", kOldPage);
    fs::permissions(contest_.work() / "index.htm", static_cast<fs::perms>(0640));
    for (const auto& [name, content] : kWorkingFiles)
      writeFile(contest_.work() / name, name == "BEN.TXT" ? ben : content);
    handlesBefore_ = openHandleCount();
    platform_ = makeSystemPlatform();
  }
  Platform& platform() override { return *platform_; }
  std::string page() override { return readFile(contest_.work() / "index.htm"); }
  unsigned pageMode() override { return modeOf(contest_.work() / "index.htm"); }
#ifdef _WIN32
  bool hasModes() override { return false; }
#endif
  std::vector<std::string> workingDirectoryNames() override {
    return directoryReadOrder(contest_.work());
  }
  int openHandles() override { return openHandleCount() - handlesBefore_; }

 private:
  ContestAsWorkingDirectory scope_;
  const Contest& contest_;
  int handlesBefore_ = 0;
  std::unique_ptr<Platform> platform_;
};

enum class Where { kMemory, kMemoryWithNamedTemporaries, kSystem };

// The contest, with BEN.TXT as given: a bad token there stops the run.
std::unique_ptr<World> makeWorld(Where where, const std::string& ben = kWorkingFiles[2].second) {
  if (where == Where::kSystem) return std::make_unique<SystemWorld>(ben);
  return std::make_unique<MemoryWorld>(where == Where::kMemoryWithNamedTemporaries, ben);
}

const std::string kBadBen = "1 0 $X\r\n";

bool noTemporaryFile(World& world) {
  for (const std::string& name : world.workingDirectoryNames()) {
    if (isTemporaryName(name)) return false;
  }
  return true;
}

class FaultSweepTest : public ::testing::TestWithParam<Where> {
 protected:
  // A run over the world with one fault aimed at it; false when the fault
  // hit no call, as the run made fewer.
  template <typename Check>
  bool runWith(Fault fault, Check check, const std::string& ben = kWorkingFiles[2].second) {
    std::unique_ptr<World> world = makeWorld(GetParam(), ben);
    FaultyPlatform faulty(world->platform());
    faulty.quiet = true;
    faulty.fault = fault;
    int status = runScoreboard(faulty, static_cast<int>(kArguments.size()), kArguments.data());
    if (!faulty.faultHit) return false;
    SCOPED_TRACE("call " + std::to_string(fault.nth) + " on '" + faulty.faultPath + "'");
    check(status, faulty, *world);
    EXPECT_TRUE(noTemporaryFile(*world));
    EXPECT_EQ(world->openHandles(), 0);
    return true;
  }
};

TEST_P(FaultSweepTest, TheContestRunsCleanlyWithoutFaults) {
  std::unique_ptr<World> world = makeWorld(GetParam());
  FaultyPlatform counted(world->platform());
  counted.quiet = true;
  EXPECT_EQ(runScoreboard(counted, static_cast<int>(kArguments.size()), kArguments.data()), 0);
  EXPECT_EQ(world->page(), kCompletePage);
  if (world->hasModes()) {
    EXPECT_EQ(world->pageMode(), 0640u);
  }
  EXPECT_GT(counted.calls, 10);
}

constexpr int kMostCalls = 200;

TEST_P(FaultSweepTest, EveryFailingCallLeavesTheNewPageOrExactlyTheOldOne) {
  int swept = sweepCalls(kMostCalls, [this](int k) {
    return runWith({Call::kAny, k, Fault::kError, 0}, [](int status, FaultyPlatform& faulty,
                                                         World& world) {
      if (status == 0) {
        // The one tolerated failure: a directory file that cannot be opened counts as none.
        EXPECT_EQ(*faulty.faultHit, Call::kOpenForReading);
        EXPECT_EQ(faulty.faultPath, "../db.dat");
        EXPECT_EQ(world.page(), kPageWithoutDirectory);
        EXPECT_EQ(faulty.console, "");
      } else {
        std::string number = std::to_string(status);
        number.insert(0, 3 - number.size(), '0');
        EXPECT_TRUE(faulty.console.starts_with("Runtime error " + number + " at 000"))
            << faulty.console;
        // Only the flush of the folder comes after the rename, with the new page in place.
        EXPECT_EQ(world.page(), *faulty.faultHit == Call::kSyncFolder ? kCompletePage : kOldPage);
      }
      if (world.hasModes()) {
        EXPECT_EQ(world.pageMode(), 0640u);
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
          EXPECT_EQ(world.page(), afterRename ? kCompletePage : kOldPage);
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
            EXPECT_EQ(world.page(), stopping ? kOldPage : kCompletePage);
          },
          stopping ? kBadBen : kWorkingFiles[2].second);
    });
    EXPECT_GT(swept, stopping ? 10 : 20) << "the sweep stopped early";
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, FaultSweepTest,
                         ::testing::Values(Where::kMemory, Where::kMemoryWithNamedTemporaries,
                                           Where::kSystem),
                         [](const ::testing::TestParamInfo<Where>& info) {
                           switch (info.param) {
                             case Where::kMemory:
                               return "Memory";
                             case Where::kMemoryWithNamedTemporaries:
                               return "MemoryWithNamedTemporaries";
                             case Where::kSystem:
                               return "System";
                           }
                           return "";
                         });

}  // namespace
