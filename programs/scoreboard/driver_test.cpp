/*
 * Runs the whole scoreboard in-process over an in-memory platform and checks what is left behind:
 * exit status, console and diagnostic text, the page, temporary files and open handles. Tests fill
 * a FakePlatform with files and pass it to runScoreboard through run, either directly or wrapped
 * in a FaultyPlatform that aims a fault at one chosen call. The wrapper works on the FakePlatform
 * beneath it, so the results are read from there once the run has returned.
 */
#include "programs/scoreboard/driver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/replacement.h"
#include "platform/system_error.h"
#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"
#include "test_support/result_lines.h"
#include "test_support/shown_paths.h"
#include "test_support/system_codes.h"

namespace {

using expected_page::kOldPage;

// A small contest: two participants, one of them in the directory, and a page from before.
void addContest(FakePlatform& platform) {
  platform.addFile("../db.dat", directoryRecord("ALICE", "Alice A.", "alice@example.org"));
  // The mode differs from the 0644 of a page the run creates itself, so a test can tell kept
  // permissions from fresh ones.
  platform.addFile("index.htm", kOldPage, 0640);
  platform.addFile("BOB.TXT", resultLines(2, 18));
  // The lower-case file name still finds the record ALICE, while BOB.TXT has no record and appears
  // under its file name.
  platform.addFile("alice.txt", resultLines(20, 0));
}

// Puts the program name in front as argv[0], so callers list only the real arguments; with none
// given, the run uses the default settings.
int run(Platform& platform, std::vector<const char*> arguments = {}) {
  arguments.insert(arguments.begin(), "scoreboard");
  return runScoreboard(platform, static_cast<int>(arguments.size()), arguments.data());
}

// The page of an undisturbed run on a platform of its own, as the reference for runs that are
// interrupted.
std::string completePage() {
  FakePlatform platform;
  addContest(platform);
  EXPECT_EQ(run(platform), 0);
  return *platform.contentOf("index.htm");
}

TEST(RunScoreboardTest, ACompleteRunReplacesThePageSilently) {
  FakePlatform platform;
  addContest(platform);
  EXPECT_EQ(run(platform), 0);
  EXPECT_EQ(platform.console, "");
  std::string page = *platform.contentOf("index.htm");
  std::size_t alice = page.find("<a href='mailto:alice@example.org'>Alice A.</a>");
  std::size_t bob = page.find(">BOB.TXT</td>");
  // These must end the test: npos is the largest value, so with BOB.TXT missing the order check
  // below would still pass.
  ASSERT_NE(alice, std::string::npos);
  ASSERT_NE(bob, std::string::npos);
  EXPECT_LT(alice, bob) << "150 points rank above 10";
  EXPECT_NE(page.find(" <td align=\"right\">150</td>\r\n"), std::string::npos);
  EXPECT_NE(page.find(" <td align=\"right\">10</td>\r\n"), std::string::npos);
  EXPECT_EQ(platform.find("index.htm")->mode, 0640u) << "the old page's permissions stay";
  EXPECT_TRUE(platform.temporaryFiles().empty());
  EXPECT_EQ(platform.openHandles(), 0);
}

// The small contest, changed by arrange, run with one fault aimed at it;
// expected is what the case looks for in what the run said.
struct FaultCase {
  const char* label;
  // Runs after addContest, so it can remove or alter the contest's files as well as add to them.
  void (*arrange)(FakePlatform&);
  // Left as {} when the arranged files alone bring about the outcome.
  Fault fault;
  std::string expected;
};

// The wrapper is gone on return, but the caller's platform keeps the files and the output for the
// checks.
int runCase(FakePlatform& platform, const FaultCase& c) {
  addContest(platform);
  c.arrange(platform);
  FaultyPlatform faulty(platform);
  faulty.fault = c.fault;
  return run(faulty);
}

// A directory that is not there is an ordinary contest; one the run may not
// read gives the same page of file names, and one line that says why.
TEST(RunScoreboardTest, AnUnreadableDirectorySaysWhyTheNamesAreFileNames) {
  // The fault hits the first open for reading, which is the directory's, since runPhases loads it
  // before it scans any result file.
  const FaultCase cases[] = {
      {"not there", [](FakePlatform& p) { p.files.erase("../db.dat"); }, {}, ""},
      {"unreadable",
       [](FakePlatform&) {},
       {Call::kOpenForReading, 1, Fault::kError, EACCES},
       "scoreboard: ../db.dat: warning: cannot read it (" +
           std::string(describeSystemError(systemCode(EACCES))) +
           "), so every participant is shown by the name of their result file\n"},
      {"a folder",
       [](FakePlatform& p) { p.find("../db.dat")->kind = FakeFile::kDirectory; },
       {},
       "scoreboard: ../db.dat: warning: cannot read it (is a folder), so every participant is "
       "shown "
       "by the name of their result file\n"},
  };
  for (const FaultCase& c : cases) {
    FakePlatform platform;
    // The run still succeeds because loadDirectory hands this kind of error back through notThere,
    // which leads to a warning and not to a stop.
    EXPECT_EQ(runCase(platform, c), 0) << c.label;
    EXPECT_EQ(platform.diagnostics, withShownPaths(c.expected, {"../db.dat"})) << c.label;
    EXPECT_EQ(platform.console, "") << c.label;
    std::string page = *platform.contentOf("index.htm");
    // Without directory entries each lookup gives record 0, and writeNameCell then writes the file
    // name with no link.
    EXPECT_EQ(page.find("<a href="), std::string::npos) << c.label;
    EXPECT_NE(page.find(">alice.txt</td>"), std::string::npos) << c.label;
  }
}

// The third argument, 5x, is not an integer, so runCommandLine returns kExitBadArgument before
// runPhases and no counted platform call is made.
TEST(RunScoreboardTest, ABadArgumentTouchesNothing) {
  FakePlatform platform;
  addContest(platform);
  FaultyPlatform counted(platform);
  EXPECT_EQ(run(counted, {"20", "10", "5x", "10"}), 1);
  EXPECT_EQ(counted.calls, 0);
  EXPECT_EQ(platform.console, "");
  EXPECT_EQ(*platform.contentOf("index.htm"), kOldPage);
}

// In each expected line the first number is the error, the second the phase and the last the
// position within the input. For EVE.TXT, 1e3 is the third number, hence 0005:0003; the text
// "short" follows one whole directory record, hence record 2 in 0002:0002. Failures of the page or
// of a system call have position 0000. The faults in writing, syncing, closing and renaming all
// report phase 0007, as the new page is written only after the scan has succeeded.
const FaultCase kStopCases[] = {
    {"a bad token",
     [](FakePlatform& p) { p.addFile("EVE.TXT", "1 0 1e3\r\n"); },
     {},
     "Runtime error 106 at 0005:0003.\r\n"},
    {"a short directory record",
     [](FakePlatform& p) { p.find("../db.dat")->content += "short"; },
     {},
     "Runtime error 100 at 0002:0002.\r\n"},
    {"a read-only page",
     [](FakePlatform& p) { p.find("index.htm")->mode = 0444; },
     {},
     "Runtime error 005 at 0004:0000.\r\n"},
    {"a page that is a folder",
     [](FakePlatform& p) { p.find("index.htm")->kind = FakeFile::kDirectory; },
     {},
     "Runtime error 005 at 0004:0000.\r\n"},
    {"a full disk",
     [](FakePlatform&) {},
     {Call::kWrite, 1, Fault::kError, ENOSPC},
     "Runtime error 101 at 0007:0000.\r\n"},
    {"a failing sync",
     [](FakePlatform&) {},
     {Call::kSync, 1, Fault::kError, EIO},
     "Runtime error 162 at 0007:0000.\r\n"},
    {"a failing close of the page",
     [](FakePlatform&) {},
     {Call::kClose, 1, Fault::kError, EIO, "the temporary file"},
     "Runtime error 162 at 0007:0000.\r\n"},
    {"a failing rename",
     [](FakePlatform&) {},
     {Call::kMoveOver, 1, Fault::kError, EACCES},
     "Runtime error 005 at 0007:0000.\r\n"},
    {"a failing folder read",
     [](FakePlatform&) {},
     {Call::kNextEntry, 2, Fault::kError, EIO},
     "Runtime error 162 at 0005:0000.\r\n"},
};

TEST(RunScoreboardTest, AFatalStopKeepsTheOldPageAndLeavesNoTemporaryFile) {
  for (const FaultCase& c : kStopCases) {
    FakePlatform platform;
    int status = runCase(platform, c);
    EXPECT_EQ(platform.console, c.expected) << c.label;
    // "Runtime error " is 14 characters long, so the three digits after it are the error number;
    // stoi reads 005 as 5, the exit status.
    EXPECT_EQ(status, std::stoi(c.expected.substr(14, 3))) << c.label;
    EXPECT_EQ(*platform.contentOf("index.htm"), kOldPage) << c.label;
    EXPECT_TRUE(platform.temporaryFiles().empty()) << c.label;
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

// With no page to begin with, preparePage creates an empty one before the scan. The stop at the
// bad token comes after that, so the empty page remains.
TEST(RunScoreboardTest, ACreatedPageStaysEmptyAfterAStop) {
  FakePlatform platform;
  platform.addFile("EVE.TXT", "x\r\n");
  EXPECT_EQ(run(platform), 106);
  // Compared without dereferencing, so that a missing page fails the check and is not mistaken for
  // an empty one.
  EXPECT_EQ(platform.contentOf("index.htm"), "");
  EXPECT_EQ(platform.find("index.htm")->mode, 0644u);
}

// The directory is loaded before preparePage runs, so a stop there comes too early for even the
// empty page to be created.
TEST(RunScoreboardTest, AShortDirectoryRecordStopsBeforeThePageExists) {
  FakePlatform platform;
  platform.addFile("../db.dat", "short");
  EXPECT_EQ(run(platform), 100);
  EXPECT_EQ(platform.find("index.htm"), nullptr);
}

// The first write belongs to the page-writing phase, so the break arrives while a replacement is
// under way, and the old page must survive it.
TEST(RunScoreboardTest, CtrlCEndsTheRunAtOnceAndSilently) {
  FakePlatform platform;
  addContest(platform);
  FaultyPlatform faulty(platform);
  faulty.fault = {Call::kWrite, 1, Fault::kCtrlC, 0};
  EXPECT_EQ(run(faulty), 255);
  EXPECT_EQ(platform.console, "");
  EXPECT_EQ(*platform.contentOf("index.htm"), kOldPage);
  EXPECT_TRUE(platform.temporaryFiles().empty());
}

// A pending Ctrl-Break does not cut the run short: the first run still replaces the page, and the
// second still stops at its bad token. Only the ending changes, with 255 in place of 0 or 106, and
// ^C in place of the stop line.
TEST(RunScoreboardTest, CtrlBreakShowsItselfAfterTheRunInsteadOfItsEnd) {
  FakePlatform complete;
  addContest(complete);
  complete.ctrlBreak = true;
  EXPECT_EQ(run(complete), 255);
  EXPECT_EQ(complete.console, "^C\r\n");
  EXPECT_EQ(*complete.contentOf("index.htm"), completePage());

  FakePlatform stopped;
  addContest(stopped);
  stopped.addFile("EVE.TXT", "x\r\n");
  stopped.ctrlBreak = true;
  EXPECT_EQ(run(stopped), 255);
  EXPECT_EQ(stopped.console, "^C\r\n");
  EXPECT_EQ(*stopped.contentOf("index.htm"), kOldPage);
}

}  // namespace
