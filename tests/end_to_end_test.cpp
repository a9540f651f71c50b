// Runs the built tool in fresh temporary folders and checks its exit
// status, its output and the page bytes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/contest_test.h"
#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "test_support/run_binary.h"

namespace fs = std::filesystem;
using expected_page::kOldPage;
using expected_page::marks;
using expected_page::page;
using expected_page::row;

namespace {

class EndToEndTest : public ContestTest {
 public:
  void result(const std::string& name, const std::string& content) {
    writeFile(work() / name, content);
  }
  void directoryFile(const std::string& content) { writeFile(contest_.root / "db.dat", content); }
  RunResult run(std::vector<std::string> arguments = {}, int pendingSignal = 0) {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.pendingSignal = pendingSignal;
    return runProgramIn(work(), options);
  }
};

TEST_F(EndToEndTest, WritesTheScoredPageFromLfAndCrLfFiles) {
  result("ALICE.TXT", "1 0 0\n1 0 0\n0 0 -1\n1 0 0\n0 0 1\n");
  RunResult outcome = run({"5", "2", "3", "7"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors, "") << "a complete run is silent, so cron stays quiet";
  EXPECT_EQ(readFile(pagePath()), page(row("ALICE.TXT", marks("..T.O"), "13")));
  EXPECT_EQ(listFolder(work()), (std::vector<std::string>{"ALICE.TXT", "index.htm"}));
}

TEST_F(EndToEndTest, RanksByFallingTotalWithTiesAsTheExchangeSortLeavesThem) {
  // A and B tie on 1, C has 3. The file system decides the scan's order, so
  // the page's order is stated for every order it may list them in: the
  // exchange sort leaves a tie reversed when the higher total came last.
  result("A.TXT", "1 0 0\r\n0 0 0\r\n0 0 0\r\n");
  result("B.TXT", "1 0 0\r\n0 0 0\r\n0 0 0\r\n");
  result("C.TXT", "1 0 0\r\n1 0 0\r\n1 0 0\r\n");
  const std::map<std::string, std::string> kPageOrder = {
      {"A.TXT B.TXT C.TXT", "C.TXT B.TXT A.TXT"}, {"A.TXT C.TXT B.TXT", "C.TXT A.TXT B.TXT"},
      {"B.TXT A.TXT C.TXT", "C.TXT A.TXT B.TXT"}, {"B.TXT C.TXT A.TXT", "C.TXT B.TXT A.TXT"},
      {"C.TXT A.TXT B.TXT", "C.TXT A.TXT B.TXT"}, {"C.TXT B.TXT A.TXT", "C.TXT B.TXT A.TXT"},
  };
  std::string scanned;
  for (const std::string& name : folderReadOrder(work()))
    scanned += (scanned.empty() ? "" : " ") + name;
  ASSERT_TRUE(kPageOrder.contains(scanned)) << scanned;
  std::string rows;
  for (std::size_t at = 0; at < kPageOrder.at(scanned).size(); at += 6) {
    std::string name = kPageOrder.at(scanned).substr(at, 5);
    rows += name == "C.TXT" ? row(name, marks("..."), "3") : row(name, marks(".FF"), "1");
  }
  EXPECT_EQ(run({"3", "3", "1", "1"}).status, 0);
  EXPECT_EQ(readFile(pagePath()), page(rows)) << "scanned " << scanned;
}

TEST_F(EndToEndTest, ABadArgumentEndsWithStatusOneAndTouchesNothing) {
  result("A.TXT", "1 0 0\r\n");
  for (const char* bad : {"5x", "-", "$", "1.5", "$FFFF"}) {
    RunResult outcome = run({"20", bad, "5", "10"});
    EXPECT_EQ(outcome.status, 1) << bad;
    EXPECT_EQ(outcome.output, "") << bad;
    EXPECT_FALSE(fs::exists(pagePath())) << bad;
  }
  writeFile(pagePath(), kOldPage);
  EXPECT_EQ(run({"5x", "1", "1", "1"}).status, 1);
  EXPECT_EQ(readFile(pagePath()), kOldPage);
}

TEST_F(EndToEndTest, ThePageKeepsItsPermissionsAndItsSymbolicLink) {
  result("A.TXT", "1 0 0\r\n");
  fs::create_directory(contest_.root / "site");
  writeFile(contest_.root / "site" / "results.htm", kOldPage);
  fs::permissions(contest_.root / "site" / "results.htm", static_cast<fs::perms>(0640));
  fs::create_symlink("../site/results.htm", pagePath());
  EXPECT_EQ(run({"1", "1", "5", "5"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(pagePath()));
  EXPECT_EQ(readFile(contest_.root / "site" / "results.htm"), page(row("A.TXT", marks("."), "5")));
  EXPECT_EQ(modeOf(contest_.root / "site" / "results.htm"), 0640u);
  EXPECT_EQ(listFolder(contest_.root / "site"), (std::vector<std::string>{"results.htm"}));
}

TEST_F(EndToEndTest, ANewPageGetsThePermissionsOfANewFile) {
  mode_t previous = umask(002);
  EXPECT_EQ(run().status, 0);
  umask(previous);
  EXPECT_EQ(modeOf(pagePath()), 0664u);
  EXPECT_EQ(readFile(pagePath()), page(""));
}

TEST_F(EndToEndTest, CtrlCEndsTheRunSilentlyAndKeepsTheOldPage) {
  result("A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  // Every signal whose default would end the process, but those a crash raises.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                     SIGPROF, SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) {
    RunResult outcome = run({}, signal);
    EXPECT_EQ(outcome.status, 255) << strsignal(signal);
    EXPECT_EQ(outcome.output, "") << strsignal(signal);
    EXPECT_EQ(readFile(pagePath()), kOldPage) << strsignal(signal);
    EXPECT_EQ(listFolder(work()), (std::vector<std::string>{"A.TXT", "index.htm"}));
  }
}

TEST_F(EndToEndTest, ASignalIgnoredAtTheStartStaysIgnored) {
  result("A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    RunOptions options;
    options.arguments = {"1", "1", "5", "5"};
    options.ignoredSignal = signal;
    options.pendingSignal = signal;  // delivered, and dropped, once the tool unblocks it
    RunResult outcome = runProgramIn(work(), options);
    EXPECT_EQ(outcome.status, 0) << strsignal(signal);
    EXPECT_EQ(outcome.output, "") << strsignal(signal);
    EXPECT_EQ(readFile(pagePath()), page(row("A.TXT", marks("."), "5"))) << strsignal(signal);
  }
}

TEST_F(EndToEndTest, CtrlBreakLetsTheRunFinishThenShowsCaretC) {
  result("A.TXT", "1 0 0\r\n");
  RunResult outcome = run({"1", "1", "5", "5"}, SIGQUIT);
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.output, "^C\r\n");
  EXPECT_EQ(readFile(pagePath()), page(row("A.TXT", marks("."), "5")));

  result("B.TXT", "x\r\n");
  outcome = run({"1", "1", "5", "5"}, SIGQUIT);
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.output, "^C\r\n") << "in place of the fatal-stop line";
}

TEST_F(EndToEndTest, DirectoryNamesAndLinksReachThePageSafely) {
  directoryFile(directoryRecord("alice", "Alice <b>A.</b>", "alice@example.org") +
                directoryRecord("BOB", "Bob", "o'bob@example.org"));
  fs::permissions(contest_.root / "db.dat", fs::perms::owner_read);  // read-only still loads
  result("ALICE.TXT", "1 0 0\r\n");
  result("CAROL.TXT", "0 0 0\r\n");
  EXPECT_EQ(run({"1", "1", "5", "5"}).status, 0);
  std::string text = readFile(pagePath());
  EXPECT_NE(text.find(">"
                      "<a href='mailto:alice@example.org'>Alice &lt;b&gt;A.&lt;/b&gt;</a></td>"),
            std::string::npos);
  EXPECT_NE(text.find(">CAROL.TXT</td>"), std::string::npos);
}

TEST_F(EndToEndTest, AFolderAtTheDirectoryPathCountsAsNoDirectory) {
  fs::create_directory(contest_.root / "db.dat");
  result("ALICE.TXT", "1 0 0\r\n");
  EXPECT_EQ(run({"1", "1", "5", "5"}).status, 0);
  EXPECT_EQ(readFile(pagePath()), page(row("ALICE.TXT", marks("."), "5")));
}

TEST_F(EndToEndTest, HelpAndVersionReadAndWriteNothing) {
  result("A.TXT", "1 0 0\r\n");
  for (const char* request : {"--help", "-h", "--version"}) {
    RunResult outcome = run({request});
    EXPECT_EQ(outcome.status, 0) << request;
    EXPECT_EQ(outcome.errors, "") << request;
    EXPECT_FALSE(fs::exists(pagePath())) << request;
  }
  EXPECT_TRUE(run({"--help"}).output.starts_with("Usage: scoreboard [TESTS FIRST-TIER-LAST"));
  EXPECT_TRUE(
      run({"--version"}).output.starts_with("scoreboard " SCOREBOARD_VERSION "\nCopyright (C) "));
  writeFile(pagePath(), kOldPage);
  EXPECT_EQ(run({"-h"}).status, 0);
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_EQ(listFolder(work()), (std::vector<std::string>{"A.TXT", "index.htm"}));
}

// A fatal stop: its status, its one line, its words, the old page kept as
// it was and nothing left beside it.
struct StopCase {
  const char* name;
  void (*arrange)(EndToEndTest&);
  int status;
  std::string output;
  std::string errors;  // @ME@ stands for the running user's name
};

const StopCase kStopCases[] = {
    {"ATypoInAResultFile",
     [](EndToEndTest& t) { t.result("lukas.txt", "1 0 0\r\n1 0 0\r\n1 0 0\r\nO 0 0\r\n"); }, 106,
     "Runtime error 106 at 0005:0001.\r\n",
     "lukas.txt:4: error: test 4: the status 'O' is not an integer (result file 1 in the "
     "order the folder lists them)\n"},
    {"ANumberWithAnExponent", [](EndToEndTest& t) { t.result("A.TXT", "1 0 0\r\n1 0 1e3\r\n"); },
     106, "Runtime error 106 at 0005:0001.\r\n",
     "A.TXT:2: error: test 2: the reason code '1e3' is not an integer (result file 1 in the "
     "order the folder lists them)\n"},
    // As Notepad saves "Unicode": its first number is the mark and a digit.
    {"AResultFileInUtf16",
     [](EndToEndTest& t) {
       t.result("A.TXT", std::string("\xFF\xFE"
                                     "1\0 \0"
                                     "0\0 \0"
                                     "0\0\r\0\n\0",
                                     14));
     },
     106, "Runtime error 106 at 0005:0001.\r\n",
     "scoreboard: A.TXT: error: is UTF-16, which a run cannot read; save it as ASCII or UTF-8 "
     "(result file 1 in the order the folder lists them)\n"},
    {"AByteOrderMark",
     [](EndToEndTest& t) {
       t.result("A.TXT",
                "\xEF\xBB\xBF"
                "1 0 0\r\n");
     },
     106, "Runtime error 106 at 0005:0001.\r\n",
     "A.TXT:1: error: test 1: the status '\\xef\\xbb\\xbf1' is not an integer: the file starts "
     "with a UTF-8 byte-order mark; save it without one (result file 1 in the order the folder "
     "lists them)\n"},
    // A token longer than the reader keeps is shown as far as it is kept, and cut.
    {"ATokenLongerThanIsShown",
     [](EndToEndTest& t) { t.result("A.TXT", "1 0 0\r\n1 0 " + std::string(33, 'x') + "\r\n"); },
     106, "Runtime error 106 at 0005:0001.\r\n",
     "A.TXT:2: error: test 2: the reason code '" + std::string(32, 'x') +
         "'... is not an integer (result file 1 in the order the folder lists them)\n"},
    {"AShortDirectoryRecord",
     [](EndToEndTest& t) {
       t.directoryFile(directoryRecord("BOB", "Bob", "b@x") + "short");
       t.result("BOB.TXT", "1 0 0\r\n");
     },
     100, "Runtime error 100 at 0002:0002.\r\n",
     "scoreboard: ../db.dat: error: record 2 is cut short: the file must be whole records of 111 "
     "bytes\n"},
    // A result file that would stop the run with 106 shows that the page is
    // judged before the scan.
    {"APageThatIsAFolder",
     [](EndToEndTest& t) {
       t.result("A.TXT", "not a number\r\n");
       fs::remove(t.pagePath());
       fs::create_directory(t.pagePath());
     },
     5, "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: index.htm: error: is a folder, not a page a run can replace\n"},
    {"APageThatIsAFifo",
     [](EndToEndTest& t) {
       t.result("A.TXT", "not a number\r\n");
       fs::remove(t.pagePath());
       ASSERT_EQ(mkfifo(t.pagePath().c_str(), 0644), 0);
     },
     5, "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: index.htm: error: is a FIFO, socket or device, not a page a run can replace\n"},
    // Refused on the mode bits, even when run as root.
    {"APageWithoutAWriteBit",
     [](EndToEndTest& t) {
       t.result("A.TXT", "not a number\r\n");
       fs::permissions(t.pagePath(), static_cast<fs::perms>(0440));
     },
     5, "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: index.htm: error: has no write permission bit, so a run leaves it alone (owned "
     "by @ME@; you are @ME@)\n"},
    // Never opened, so that reading it cannot hang.
    {"AFifoNamedLikeAResultFile",
     [](EndToEndTest& t) { ASSERT_EQ(mkfifo((t.work() / "PIPE.TXT").c_str(), 0644), 0); }, 5,
     "Runtime error 005 at 0005:0001.\r\n",
     "scoreboard: PIPE.TXT: error: is a FIFO, socket or device, not a result file (result file 1 "
     "in the order the folder lists them)\n"},
    {"AFileNameThatWouldRecolourTheTerminal",
     [](EndToEndTest& t) {
       t.result("red\x1b[31m.txt",
                "1 2 \x9b"
                "0m\r\n");
     },
     106, "Runtime error 106 at 0005:0001.\r\n",
     "red\\x1b[31m.txt:1: error: test 1: the reason code '\\x9b0m' is not an integer "
     "(result file 1 in the order the folder lists them)\n"},
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class FatalStopTest : public EndToEndTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FatalStopTest, SaysWhatWentWrongAndKeepsTheOldPage) {
  writeFile(pagePath(), kOldPage);
  GetParam().arrange(*this);
  std::vector<std::string> names = listFolder(work());
  bool pageIsAFile = fs::is_regular_file(pagePath());
  RunResult outcome = run({"4", "4", "5", "5"});
  EXPECT_EQ(outcome.status, GetParam().status);
  EXPECT_EQ(outcome.output, GetParam().output);
  EXPECT_EQ(outcome.errors, filledIn(GetParam().errors, "@ME@", runningUserName()));
  if (pageIsAFile) {
    EXPECT_EQ(readFile(pagePath()), kOldPage);
  }
  EXPECT_EQ(listFolder(work()), names) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Stops, FatalStopTest, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(EndToEndTest, AForgottenArgumentIsSaidButTheDefaultsStand) {
  result("A.TXT", "1 0 0\r\n");
  RunResult outcome = run({"12", "6", "5"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors,
            "scoreboard: 3 arguments given, a run takes 4 or none: scoring with the defaults 20 "
            "10 5 10\n");
  outcome = run({"12", "six", "5", "10"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "scoreboard: argument 2: 'six' is not an integer from -32768 to 32767\n"
            "Try 'scoreboard --help' for more information.\n");
}

TEST_F(EndToEndTest, TheCheckerFindsWhatARunWouldMeetAndWritesNothing) {
  result("lukas.txt", "1 0 0\r\n1 0 0\r\n1 0 0\r\nO 0 0\r\n");
  result("ana.txt", "1 0 0\r\n1 0 0\r\n1 100\r\n1 0 0\r\n");
  RunOptions options;
  options.binary = SCOREBOARD_CHECK_BINARY;
  options.arguments = {"4", "2", "5", "10"};
  RunResult outcome = runProgramIn(work(), options);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.output.find("lukas.txt:4: error: test 4: the status 'O' is not an integer (a "
                                "run stops with 106)\n"),
            std::string::npos)
      << outcome.output;
  EXPECT_NE(
      outcome.output.find(
          "ana.txt:3: warning: 2 numbers on the line; test 3 takes its reason code from line 4\n"),
      std::string::npos)
      << outcome.output;
  EXPECT_EQ(listFolder(work()), (std::vector<std::string>{"ana.txt", "lukas.txt"}));
}

// The idiom of the man page, on the example contest, in which EVE has no
// directory record: the check warns and passes, and the run publishes.
TEST_F(EndToEndTest, CheckThenRunPublishesAnOrdinaryContest) {
  // Set up as every script sets it up (dev/lib.sh).
  RunOptions example;
  example.binary = "/bin/bash";
  example.arguments = {"-c", ". \"$0/dev/lib.sh\" && example_contest . \"$1\"",
                       SCOREBOARD_SOURCE_DIR, SCOREBOARD_DIRECTORY_BINARY};
  ASSERT_EQ(runProgramIn(work(), example).status, 0);
  RunOptions check;
  check.binary = SCOREBOARD_CHECK_BINARY;
  RunResult checked = runProgramIn(work(), check);
  EXPECT_EQ(checked.status, 0) << checked.output;
  EXPECT_NE(checked.output.find("EVE.TXT: warning: no record of ../db.dat"), std::string::npos)
      << checked.output;
  EXPECT_EQ(run().status, 0);
  EXPECT_NE(readFile(pagePath()).find(">EVE.TXT</td>"), std::string::npos);
}

TEST_F(EndToEndTest, ARunThatFindsNoResultFileSaysSoAndWritesTheEmptyTable) {
  RunResult outcome = run();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors,
            "scoreboard: no result file (NAME.TXT) in the working folder, so the page lists "
            "nobody; is this the results folder?\n");
  EXPECT_EQ(readFile(pagePath()), page(""));
}

}  // namespace
