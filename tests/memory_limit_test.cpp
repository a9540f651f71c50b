// The built tools under a real limit on their memory, as ulimit -d and -v
// set it: each limit of a sweep from too little for the C library to start
// to enough, and every program, either does its work or stops with 203,
// its line and one line of words, every file it replaces as it was and
// nothing left beside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "test_support/contest_test.h"
#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "test_support/run_binary.h"

namespace fs = std::filesystem;

using expected_page::kOldPage;

namespace {

std::string numbered(const char* prefix, int number, const char* suffix = "") {
  return std::string(prefix).append(std::to_string(number)).append(suffix);
}

bool anyTemporary(const fs::path& folder) {
  std::vector<std::string> names = listFolder(folder);
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return name.starts_with(".scoreboard-"); });
}

// What a stop for memory prints and says: the phase of its line, or empty
// when outcome is no such stop.
std::string memoryStopPhase(const RunResult& outcome, const std::string& program) {
  const std::string line = "Runtime error 203 at ";
  if (outcome.status != 203 || !outcome.output.ends_with(":0000.\r\n")) return {};
  std::size_t at = outcome.output.rfind(line);
  if (at == std::string::npos || outcome.output.size() != at + line.size() + 12) return {};
  const std::string words = program + ": error: not enough memory for ";
  bool oneLine = outcome.errors.ends_with("LimitDATA=?)\n") &&
                 outcome.errors.find('\n') == outcome.errors.size() - 1;
  if (!oneLine) return {};
  std::size_t said = outcome.errors.rfind(words);
  if (said == std::string::npos) return {};
  return outcome.output.substr(at + line.size(), 4);
}

class MemoryLimitTest : public ContestTest {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "memory limits tried on the release build: the sanitizer runtime maps "
                    "more than any of them";
#endif
    ContestTest::SetUp();
  }

  fs::path root() const { return contest_.root; }

  // A contest of count participants, each with a result file and a record.
  void contestOf(const fs::path& folder, int count) {
    std::string records;
    for (int i = 1; i <= count; ++i) {
      writeFile(folder / numbered("P", i, ".TXT"), "1 0 0\r\n0 0 -1\r\n");
      records += directoryRecord(numbered("P", i), numbered("Name ", i), numbered("p", i, "@x"));
    }
    writeFile(folder.parent_path() / "db.dat", records);
  }

  // Runs options in folder under data limits from 64 KiB up in steps, until a run
  // completes; arrange() makes the files each run starts from and check()
  // what a stop for memory must leave. Returns the phases the stops named.
  std::set<std::string> sweepDataLimits(const fs::path& folder, RunOptions options,
                                        const std::string& program,
                                        const std::function<void()>& arrange,
                                        const std::function<void()>& checkStop,
                                        const std::function<void()>& checkDone) {
    std::set<std::string> phases;
    bool started = false;
    for (long kib = 64; kib <= 65536; kib += 32) {
      arrange();
      options.dataLimit = kib * 1024;
      RunResult outcome = runProgramIn(folder, options);
      SCOPED_TRACE(program + " with a data limit of " + std::to_string(kib) + " KiB");
      if (outcome.status == 0) {
        checkDone();
        EXPECT_FALSE(phases.empty()) << "no limit stopped the run";
        return phases;
      }
      std::string phase = memoryStopPhase(outcome, program);
      // Below some limit the C library cannot even start, and ends the
      // process before the tool's first instruction; from the first stop
      // of the tool's own on, every run is the tool's.
      if (phase.empty() && !started) {
        EXPECT_EQ(outcome.output, "");
        checkStop();
        continue;
      }
      started = true;
      EXPECT_FALSE(phase.empty()) << outcome.status << " " << outcome.output << outcome.errors;
      phases.insert(phase);
      checkStop();
    }
    ADD_FAILURE() << program << " never completed";
    return phases;
  }
};

TEST_F(MemoryLimitTest, ScoreboardStopsForMemoryWithTheOldPageOrPublishes) {
  contestOf(work(), 1500);
  RunOptions options;
  ASSERT_EQ(runProgramIn(work(), options).status, 0);
  const std::string complete = readFile(pagePath());
  std::set<std::string> phases = sweepDataLimits(
      work(), options, "scoreboard", [&] { writeFile(pagePath(), kOldPage); },
      [&] {
        EXPECT_EQ(readFile(pagePath()), kOldPage);
        EXPECT_FALSE(anyTemporary(work()));
      },
      [&] { EXPECT_EQ(readFile(pagePath()), complete); });
  // The directory's records, the result files' table and the page.
  EXPECT_EQ(phases, (std::set<std::string>{"0002", "0005", "0007"}));
}

// Without a page from before, a stop for memory leaves what every stop
// leaves: nothing before the page is prepared, an empty page after.
TEST_F(MemoryLimitTest, ScoreboardWithoutAPageLeavesWhatEveryStopLeaves) {
  contestOf(work(), 1500);
  std::vector<std::string> results = listFolder(work());
  RunOptions options;
  std::string phase;
  sweepDataLimits(
      work(), options, "scoreboard", [&] { fs::remove(pagePath()); },
      [&] {
        std::vector<std::string> left = listFolder(work());
        std::vector<std::string> withPage = results;
        withPage.push_back("index.htm");
        std::sort(withPage.begin(), withPage.end());
        if (fs::exists(pagePath())) {
          EXPECT_EQ(left, withPage);
          EXPECT_EQ(readFile(pagePath()), "");
        } else {
          EXPECT_EQ(left, results);
        }
      },
      [] {});
}

// The issue's own case: 20,000 result files in 24,000 KiB of address space.
TEST_F(MemoryLimitTest, TwentyThousandFilesInASmallAddressSpaceStopWithTheOldPage) {
  for (int i = 1; i <= 20000; ++i) writeFile(work() / numbered("P", i, ".TXT"), "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  RunOptions options;
  options.addressSpaceLimit = 24000L * 1024;
  RunResult outcome = runProgramIn(work(), options);
  EXPECT_FALSE(memoryStopPhase(outcome, "scoreboard").empty())
      << outcome.status << " " << outcome.output << outcome.errors;
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_FALSE(anyTemporary(work()));
}

TEST_F(MemoryLimitTest, TheStandingsStopForMemoryWithEveryFileOldOrWriteThemAll) {
  const std::vector<fs::path> written = {root() / "standings.htm", root() / "standings.svg",
                                         root() / "apples" / "index.htm",
                                         root() / "pears" / "index.htm"};
  fs::create_directory(root() / "apples");
  fs::create_directory(root() / "pears");
  contestOf(root() / "apples", 800);
  for (int i = 1; i <= 400; ++i)
    writeFile(root() / "pears" / numbered("P", i, ".TXT"), "1 0 0\r\n");
  writeFile(root() / "contest.tsv", "apples\tApples\npears\tPears\n");
  RunOptions options;
  options.binary = SCOREBOARD_STANDINGS_BINARY;
  options.arguments = {"--pages", "--chart", "--awards=fractions"};
  auto arrange = [&] {
    for (const fs::path& file : written) writeFile(file, kOldPage);
  };
  std::vector<std::string> complete;
  arrange();
  ASSERT_EQ(runProgramIn(root(), options).status, 0);
  for (const fs::path& file : written) complete.push_back(readFile(file));
  std::set<std::string> phases = sweepDataLimits(
      root(), options, "scoreboard-standings", arrange,
      [&] {
        for (const fs::path& file : written) EXPECT_EQ(readFile(file), kOldPage) << file;
        for (const fs::path& folder : {root(), root() / "apples", root() / "pears"})
          EXPECT_FALSE(anyTemporary(folder)) << folder;
      },
      [&] {
        for (std::size_t i = 0; i < written.size(); ++i)
          EXPECT_EQ(readFile(written[i]), complete[i]) << written[i];
      });
  EXPECT_TRUE(phases.contains("0005")) << "no limit stopped the parts' scan";
}

TEST_F(MemoryLimitTest, TheCheckerAndTheDirectoryToolStopForMemoryAndKeepTheOldFile) {
  contestOf(work(), 1500);
  std::string tsv;
  for (int i = 1; i <= 1500; ++i) tsv += numbered("P", i, "\tName ") + numbered("", i, "\te@x\n");
  writeFile(root() / "people.tsv", tsv);
  const std::string oldDirectory = directoryRecord("OLD", "Old", "old@x");
  RunOptions check;
  check.binary = SCOREBOARD_CHECK_BINARY;
  check.arguments = {"--list"};
  sweepDataLimits(
      work(), check, "scoreboard-check", [] {}, [] {}, [] {});
  RunOptions build;
  build.binary = SCOREBOARD_DIRECTORY_BINARY;
  build.arguments = {"build", "../people.tsv", "../new.dat"};
  sweepDataLimits(
      work(), build, "scoreboard-directory", [&] { writeFile(root() / "new.dat", oldDirectory); },
      [&] {
        EXPECT_EQ(readFile(root() / "new.dat"), oldDirectory);
        EXPECT_FALSE(anyTemporary(root()));
      },
      [&] { EXPECT_EQ(fs::file_size(root() / "new.dat"), 1500u * 111); });
}

}  // namespace
