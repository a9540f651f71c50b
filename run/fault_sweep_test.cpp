// Fails, or breaks, every platform call of a whole run in turn, and checks that
// the page is then either the complete new one or exactly the old one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/driver.h"
#include "testing/directory_record.h"
#include "testing/expected_page.h"
#include "testing/fake_platform.h"
#include "testing/sweep.h"

namespace {

using expected_page::marks;
using expected_page::page;
using expected_page::row;

const std::string kOldPage = "<p>the page from before</p>\r\n";

// Three participants, two of them in the directory, and an existing page.
void addContest(FakePlatform& platform) {
  platform.addFile("../db.dat", directoryRecord("ANN", "Ann", "ann@example.org") +
                                    directoryRecord("cy", "Cy", "cy@example.org"));
  platform.addFile("index.htm", kOldPage, 0640);
  platform.addFile("ANN.TXT", "1 0 0\r\n1 0 0\r\n0 0 -1\r\n");
  platform.addFile("notes.md", "not a result file");
  platform.addFile("BEN.TXT", "0 0 0\n1 0 0\n1 0 0\n");
  platform.addFile("CY.txt", "1 0 0\r1 0 0\r1 0 0\r");
}

const std::vector<const char*> kArguments = {"scoreboard", "3", "1", "5", "10"};

int run(FakePlatform& platform) {
  return runScoreboard(platform, static_cast<int>(kArguments.size()), kArguments.data());
}

std::string cell(const char* name, const char* email) {
  return std::string("<a href='mailto:") + email + "'>" + name + "</a>";
}

// Ranked: CY 25, BEN 20, ANN 15.
const std::string kCompletePage = page(row(cell("Cy", "cy@example.org"), marks("..."), "25") +
                                       row("BEN.TXT", marks("F.."), "20") +
                                       row(cell("Ann", "ann@example.org"), marks("..T"), "15"));
const std::string kPageWithoutDirectory =
    page(row("CY.txt", marks("..."), "25") + row("BEN.TXT", marks("F.."), "20") +
         row("ANN.TXT", marks("..T"), "15"));

bool noTemporaryFile(const FakePlatform& platform) {
  for (const std::string& name : platform.workingDirectoryNames()) {
    if (name.ends_with(".tmp")) return false;
  }
  return true;
}

TEST(FaultSweepTest, TheContestRunsCleanlyWithoutFaults) {
  FakePlatform platform;
  addContest(platform);
  EXPECT_EQ(run(platform), 0);
  EXPECT_EQ(*platform.contentOf("index.htm"), kCompletePage);
  EXPECT_GT(platform.calls, 10);
}

constexpr int kMostCalls = 200;

TEST(FaultSweepTest, EveryFailingCallLeavesTheNewPageOrExactlyTheOldOne) {
  // With an unnamed temporary file, and with a named one where the file system has none.
  for (bool named : {false, true}) {
    int swept = sweepCalls(kMostCalls, [named](int k) {
      FakePlatform platform;
      addContest(platform);
      platform.namedTemporaries = named;
      platform.fault = {Call::kAny, k, Fault::kError, 0};
      int status = run(platform);
      if (!platform.faultHit) return false;
      SCOPED_TRACE("failing call " + std::to_string(k) + " on '" + platform.faultPath + "'" +
                   (named ? ", named temporary" : ""));
      std::string page = *platform.contentOf("index.htm");
      if (status == 0) {
        // The one tolerated failure: a directory file that cannot be opened counts as none.
        EXPECT_EQ(*platform.faultHit, Call::kOpenForReading);
        EXPECT_EQ(platform.faultPath, "../db.dat");
        EXPECT_EQ(page, kPageWithoutDirectory);
        EXPECT_EQ(platform.console, "");
      } else {
        std::string number = std::to_string(status);
        number.insert(0, 3 - number.size(), '0');
        EXPECT_TRUE(platform.console.starts_with("Runtime error " + number + " at 000"))
            << platform.console;
        // Only the flush of the folder comes after the rename, with the new page in place.
        EXPECT_EQ(page, *platform.faultHit == Call::kSyncFolder ? kCompletePage : kOldPage);
      }
      EXPECT_EQ(platform.find("index.htm")->mode, 0640u);
      EXPECT_TRUE(noTemporaryFile(platform));
      EXPECT_EQ(platform.openHandles(), 0);
      return true;
    });
    EXPECT_GT(swept, 20) << "the sweep stopped early";
  }
}

TEST(FaultSweepTest, CtrlCAtEveryCallLeavesTheOldPage) {
  int swept = sweepCalls(kMostCalls, [](int k) {
    FakePlatform platform;
    addContest(platform);
    platform.fault = {Call::kAny, k, Fault::kCtrlC, 0};
    int status = run(platform);
    if (!platform.faultHit) return false;
    SCOPED_TRACE("Ctrl-C at call " + std::to_string(k) + " on '" + platform.faultPath + "'");
    // Once the rename has begun, a Ctrl-C changes nothing: 255 always means the old page.
    bool afterRename = *platform.faultHit == Call::kSyncFolder;
    EXPECT_EQ(status, afterRename ? 0 : 255);
    EXPECT_EQ(platform.console, "");
    EXPECT_EQ(*platform.contentOf("index.htm"), afterRename ? kCompletePage : kOldPage);
    EXPECT_TRUE(noTemporaryFile(platform));
    EXPECT_EQ(platform.openHandles(), 0);
    return true;
  });
  EXPECT_GT(swept, 20) << "the sweep stopped early";
}

TEST(FaultSweepTest, CtrlBreakAtEveryCallEndsTheRunThenShowsCaretC) {
  for (bool failing : {false, true}) {
    int swept = sweepCalls(kMostCalls, [failing](int k) {
      FakePlatform platform;
      addContest(platform);
      if (failing) platform.find("BEN.TXT")->content = "1 0 $X\r\n";
      platform.fault = {Call::kAny, k, Fault::kCtrlBreak, 0};
      int status = run(platform);
      if (!platform.faultHit) return false;
      SCOPED_TRACE("Ctrl-Break at call " + std::to_string(k) + (failing ? ", bad token" : ""));
      EXPECT_EQ(status, 255);
      EXPECT_EQ(platform.console, "^C\r\n");
      EXPECT_EQ(*platform.contentOf("index.htm"), failing ? kOldPage : kCompletePage);
      EXPECT_TRUE(noTemporaryFile(platform));
      EXPECT_EQ(platform.openHandles(), 0);
      return true;
    });
    EXPECT_GT(swept, failing ? 10 : 20) << "the sweep stopped early";
  }
}

}  // namespace
