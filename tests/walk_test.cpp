// The walk of every path a run opens, through the built tool and the real
// kernel: relative links on the way to ../db.dat, and no descriptor kept past
// a walk, under a real limit on open files and with standard input closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/contest_test.h"
#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "test_support/run_binary.h"

namespace fs = std::filesystem;
using expected_page::marks;
using expected_page::page;
using expected_page::row;

namespace {

const std::string kAnn = "<a href='mailto:ann@example.org'>Ann</a>";

class WalkTest : public ContestTest {
 protected:
  // A run of tool through sh, so that the shell's line before the exec sets
  // what the run inherits ("ulimit -n 16;"), and the redirections after it.
  RunResult throughShell(const std::string& before, const std::string& after,
                         const std::vector<std::string>& arguments,
                         const std::string& tool = SCOREBOARD_BINARY) {
    RunOptions options;
    options.binary = "/bin/sh";
    options.arguments = {"-c", before + " exec \"$0\" \"$@\" " + after, tool};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return runProgramIn(work(), options);
  }
  RunResult run() {
    RunOptions options;
    options.arguments = {"1", "1", "5", "5"};
    return runProgramIn(work(), options);
  }
};

// A relative link is read from the folder that holds it, however the walk
// reached that folder: behind "..", or in a folder another link led to.
TEST_F(WalkTest, ARelativeLinkBehindDotDotLeadsFromTheFolderThatHoldsIt) {
  writeFile(work() / "ANN.TXT", "1 0 0\r\n");
  fs::create_directories(contest_.root / "lists");
  fs::create_directories(contest_.root / "real");
  writeFile(contest_.root / "real" / "people.dat",
            directoryRecord("ANN", "Ann", "ann@example.org"));
  const std::string named = page(row(kAnn, marks("."), "5"));
  const std::string unnamed = page(row("ANN.TXT", marks("."), "5"));
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it says
    std::string page;
  };
  const Case kCases[] = {
      {"db.dat -> real/people.dat", {{"db.dat", "real/people.dat"}}, named},
      {"a relative link in a folder, reached through another",
       {{"db.dat", "lists/people.dat"}, {"lists/people.dat", "../real/people.dat"}},
       named},
      {"a relative link to a folder, then a relative link in it",
       {{"db.dat", "to-lists/people.dat"},
        {"to-lists", "lists"},
        {"lists/people.dat", "./../real/./people.dat"}},
       named},
      {"db.dat -> db.dat: no directory", {{"db.dat", "db.dat"}}, unnamed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    for (const auto& [link, target] : c.links) fs::create_symlink(target, contest_.root / link);
    RunResult outcome = run();
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(readFile(pagePath()), c.page);
    for (const auto& [link, target] : c.links) fs::remove(contest_.root / link);
  }
}

// Each walk closes what it opened: twenty result files, each a link into a
// subfolder, and a directory file thirty folders deep, read with sixteen
// descriptors at most, as a run in a tight sandbox has.
TEST_F(WalkTest, NoDescriptorOutlivesAWalkUnderATightLimit) {
  fs::create_directories(work() / "sub");
  std::string rows;
  for (int i = 0; i < 20; ++i) {
    std::string name = std::string("P").append(std::to_string(10 + i)) + ".TXT";
    writeFile(work() / "sub" / name, "1 0 0\r\n");
    fs::create_symlink("sub/" + name, work() / name);
  }
  std::string deep;
  for (int depth = 0; depth < 30; ++depth) deep += "d/";
  fs::create_directories(contest_.root / deep);
  writeFile(contest_.root / deep / "db.dat", directoryRecord("P10", "Ann", "ann@example.org"));
  fs::create_symlink(deep + "db.dat", contest_.root / "db.dat");
  RunResult outcome = throughShell("ulimit -n 16;", "", {"1", "1", "5", "5"});
  EXPECT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  std::string text = readFile(pagePath());
  EXPECT_NE(text.find(row(kAnn, marks("."), "5")), std::string::npos);
  for (int i = 1; i < 20; ++i) {
    std::string name = std::string("P").append(std::to_string(10 + i)) + ".TXT";
    EXPECT_NE(text.find(row(name, marks("."), "5")), std::string::npos) << name;
  }
}

// With standard input closed, the first file a run opens takes descriptor
// 0: nothing may take that for "none".
TEST_F(WalkTest, ARunWithStandardInputClosedReadsAndWritesAsAnyOther) {
  writeFile(work() / "ANN.TXT", "1 0 0\r\n");
  writeFile(contest_.root / "db.dat", directoryRecord("ANN", "Ann", "ann@example.org"));
  writeFile(pagePath(), "old");
  RunResult outcome = throughShell("", "<&-", {"1", "1", "5", "5"});
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(readFile(pagePath()), page(row(kAnn, marks("."), "5")));
  EXPECT_EQ(listFolder(work()), (std::vector<std::string>{"ANN.TXT", "index.htm"}));

  // The directory tool reads "-" as standard input: closed, it is no file.
  const std::string records = readFile(contest_.root / "db.dat");
  outcome = throughShell("", "<&-", {"build", "-", "../db.dat"}, SCOREBOARD_DIRECTORY_BINARY);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("cannot open"), std::string::npos) << outcome.errors;
  EXPECT_EQ(readFile(contest_.root / "db.dat"), records);
}

}  // namespace
