/*
 * Runs the checker against a fake contest folder and compares what it says, its exit status and
 * the files left behind. As a rule a test sets up the same two-participant contest, changes
 * something in it and runs the check through a helper that builds the argument array. A table of
 * cases covers the findings on standard output; the other tests cover the listing, --fail-on,
 * wrong command lines, --stats and failing allocations. The scores can be followed by hand, since
 * a passed test is usually worth 5 points.
 */
#include "programs/scoreboard-check/checker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/system_error.h"
#include "platform/system_words.h"
#include "test_support/allocation_faults.h"
#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"
#include "test_support/shown_paths.h"
#include "test_support/sweep.h"
#include "test_support/system_codes.h"

namespace {

// A page the check accepts without a finding, so a case that wants a complaint about index.htm has
// to change its content, mode or kind.
const std::string kPage = expected_page::page("");
// Records are numbered from 1 in this order: ANN is 1, BEN is 2, and whatever a case appends
// starts at 3, as in "record 3 is cut short".
const std::string kRecords =
    directoryRecord("ANN", "Ann", "ann@example.org") + directoryRecord("BEN", "Ben", "b@x");

// A contest a run completes without a word: two participants, both in the
// directory, and a page from before.
void addContest(FakePlatform& platform) {
  platform.addFile("../db.dat", kRecords);
  platform.addFile("index.htm", kPage);
  // With kThreeTests ANN passes all three tests for 15 points, and BEN fails test 2 on the time
  // limit (code -1) for 10. The totals must differ, or every case would also get the note about a
  // tie.
  platform.addFile("ANN.TXT", "1 0 0\r\n1 0 0\r\n1 0 0\r\n");
  platform.addFile("BEN.TXT", "1 0 0\r\n0 0 -1\r\n1 0 0\r\n");
}

// One contest, the arguments to check it with, and everything the check should say and return. The
// listing test uses it too, with the expected table in findings.
struct CheckCase {
  // Printed when an expectation fails, as the loop over the cases does not otherwise tell which
  // one it was.
  const char* label;
  // Changes the contest after addContest has set it up. A plain function pointer takes only
  // lambdas without captures, so these reach kRecords, kOnePass and utf16 at namespace scope.
  void (*arrange)(FakePlatform&);
  // Without the program's name, which the check helper puts in front.
  std::vector<std::string> arguments;
  // The whole of standard output, not a part of it, so an extra finding fails the case as surely
  // as a missing one. It is written with ../db.dat and goes through withShownPaths before it is
  // compared.
  std::string findings;
  int status;
};

// Three tests, all of the first tier because its last test is 3, at 5 points each. The second
// tier's 5 is never used.
const std::vector<std::string> kThreeTests = {"3", "3", "5", "5"};
// What the system says when it denies access.
const std::string denied(describeSystemError(systemCode(EACCES)));
// One test passed of three makes 5 points, unlike ANN's 15 and BEN's 10, so a file added with this
// content brings no tie into the findings.
const std::string kOnePass = "1 0 0\r\n0 0 0\r\n0 0 0\r\n";
// text as UTF-16, little-endian, with its byte-order mark.
std::string utf16(std::string_view text) {
  // The mark's bytes FF FE, low byte first. The loop below gives every character a high byte of
  // zero, so the text must be ASCII.
  std::string bytes = "\xFF\xFE";
  // The braces make a string of these two characters, so '1' becomes 31 00. Parentheses would
  // instead ask for as many NUL bytes as the character's code, 49 of them for '1'.
  for (char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

const CheckCase kCases[] = {
    {"a contest a run completes", [](FakePlatform&) {}, kThreeTests, "", kCheckPublishes},
    {"no directory file", [](FakePlatform& p) { p.files.erase("../db.dat"); }, kThreeTests,
     "scoreboard-check: note: no ../db.dat: every participant is shown by the name of their "
     "result file\n",
     kCheckPublishes},
    {"a directory file a run may not read", [](FakePlatform& p) { p.find("../db.dat")->mode = 0; },
     kThreeTests,
     "scoreboard-check: ../db.dat: warning: a run cannot read it (" + denied +
         "), so every participant is shown by the name of their result file\n",
     kCheckPublishes},
    {"a bad token",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = "1 0 0\r\n1 0 0\r\nO 0 0\r\n"; },
     kThreeTests,
     "BEN.TXT:3: error: test 3: the status 'O' is not an integer (a run stops with 106)\n",
     kCheckWouldStop},
    {"a status beyond 16 bits",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = "70000 0 0\r\n"; }, kThreeTests,
     "BEN.TXT:1: error: test 1: the status '70000' lies beyond -32768 to 32767 (a run stops "
     "with 201)\n"
     "BEN.TXT:2: warning: the data ends before test 2 of 3; the tests after it count as not "
     "passed (are the arguments right?)\n",
     kCheckWouldStop},
    {"a line of two numbers",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = "1 0 0\r\n1 100\r\n0 0 0\r\n0 0 0\r\n"; },
     kThreeTests,
     "BEN.TXT:2: warning: 2 numbers on the line; test 2 takes its reason code from line 3\n",
     kCheckPublishes},
    {"a blank line",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = "1 0 0\r\n\r\n1 0 0\r\n0 0 0\r\n"; },
     kThreeTests,
     "BEN.TXT:2: warning: 1 blank line among the tests, before test 2; a run passes over them\n",
     kCheckPublishes},
    {"fewer lines than tests",
     [](FakePlatform&) {},
     {"5", "3", "5", "5"},
     "ANN.TXT:4: warning: the data ends before test 4 of 5; the tests after it count as not "
     "passed (are the arguments right?)\n"
     "BEN.TXT:4: warning: the data ends before test 4 of 5; the tests after it count as not "
     "passed (are the arguments right?)\n",
     kCheckPublishes},
    {"a byte-order mark",
     [](FakePlatform& p) {
       p.find("BEN.TXT")->content =
           "\xEF\xBB\xBF"
           "1 0 0\r\n1 0 0\r\n";
     },
     kThreeTests,
     "scoreboard-check: BEN.TXT: warning: starts with a UTF-8 byte-order mark, which a run reads "
     "as part of a "
     "number\n"
     "BEN.TXT:1: error: test 1: the status '\\xef\\xbb\\xbf1' is not an integer: the file "
     "starts with a UTF-8 byte-order mark; save it without one (a run stops with 106)\n"
     "BEN.TXT:3: warning: the data ends before test 3 of 3; the tests after it count as not "
     "passed (are the arguments right?)\n",
     kCheckWouldStop},
    // As Notepad saves "Unicode": each line's CR and LF two bytes apart,
    // which read byte by byte would make a blank line after every line.
    {"UTF-16",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = utf16("1 0 0\r\n0 0 -1\r\n1 0 0\r\n"); },
     kThreeTests,
     "scoreboard-check: BEN.TXT: error: is UTF-16, which a run cannot read; save it as ASCII or "
     "UTF-8 (a run stops with 106)\n",
     kCheckWouldStop},
    {"UTF-16 that a run reads no test of",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = utf16("1 0 0\r\n"); },
     {"0", "0", "5", "5"},
     "ANN.TXT:1: warning: a test, but a run reads none (TESTS is 0), so every test counts for "
     "nothing (are the arguments right?)\n"
     "scoreboard-check: BEN.TXT: warning: is UTF-16, which a run cannot read; save it as ASCII or "
     "UTF-8\n"
     "scoreboard-check: note: 2 participants tied on 0 points: ANN.TXT, BEN.TXT; their order on "
     "the page comes from the order the folder lists them in, not their names\n",
     kCheckPublishes},
    {"NUL bytes",
     [](FakePlatform& p) {
       // The length is given because a string built from the bare literal would end at the first
       // NUL: 2 bytes, then 5, 7 and 7 make 21. The literal is split so that \0 does not take the
       // next 0 into its octal escape. Read as a space, the NUL leaves the first line as 1 0 0, a
       // passed test.
       p.find("BEN.TXT")->content = std::string(
           "1\0"
           "0 0\r\n0 0 0\r\n0 0 0\r\n",
           21);
     },
     kThreeTests,
     "scoreboard-check: BEN.TXT: warning: holds NUL bytes, which a run takes for spaces (UTF-16 "
     "without a mark?)\n",
     kCheckPublishes},
    {"a name the page cuts, with no record",
     [](FakePlatform& p) { p.addFile("A-VERY-LONG-NAME.TXT", kOnePass); }, kThreeTests,
     "scoreboard-check: A-VERY-LONG-NAME.TXT: warning: the page shows only the first 12 bytes of "
     "its name, "
     "'A-VERY-LONG-'\n"
     "scoreboard-check: A-VERY-LONG-NAME.TXT: warning: no record of ../db.dat has the key "
     "'A-VERY-L' (ASCII letter case "
     "aside), so the page shows the file name\n",
     kCheckPublishes},
    {"a name cut inside a character",
     [](FakePlatform& p) { p.addFile("ABCDEFGHIJK\xC3\x89.TXT", kOnePass); }, kThreeTests,
     "scoreboard-check: ABCDEFGHIJK\xC3\x89.TXT: warning: the page shows only the first 12 bytes "
     "of its name, "
     "'ABCDEFGHIJK\\xc3', which cuts a character in two\n"
     "scoreboard-check: ABCDEFGHIJK\xC3\x89.TXT: warning: no record of ../db.dat has the key "
     "'ABCDEFGH' (ASCII letter "
     "case aside), so the page shows the file name\n",
     kCheckPublishes},
    {"a record that matches no result file, and twins",
     [](FakePlatform& p) {
       // ZED becomes record 3 and the lower-case ann record 4, the twin of record 1. The later
       // twin is the one a run uses, and record 1 is not also reported as matching no file, since
       // its key does match ANN.TXT.
       p.find("../db.dat")->content = kRecords + directoryRecord("ZED", "Zed", "z@x") +
                                      directoryRecord("ann", "Ann 2", "a2@x");
     },
     kThreeTests,
     "scoreboard-check: ../db.dat: warning: records 1 and 4 have the key 'ANN', ASCII letter "
     "case aside; a run uses record 4\n"
     "scoreboard-check: ../db.dat: warning: record 3, key 'ZED', matches no result file\n",
     kCheckPublishes},
    {"a page from elsewhere",
     [](FakePlatform& p) { p.find("index.htm")->content = "<html>the home page</html>"; },
     kThreeTests,
     "scoreboard-check: index.htm: warning: is not a results page, and a run replaces it with "
     "one\n",
     kCheckPublishes},
    {"a page others may not read, as a first run under umask 027 leaves it",
     [](FakePlatform& p) { p.find("index.htm")->mode = 0640; }, kThreeTests,
     "scoreboard-check: index.htm: warning: others may not read it (mode 0640), as a web server "
     "must to publish it, and a run keeps that mode (chmod o+r index.htm)\n",
     kCheckPublishes},
    {"a page that is a folder",
     [](FakePlatform& p) { p.find("index.htm")->kind = FakeFile::kDirectory; }, kThreeTests,
     "scoreboard-check: index.htm: error: is a folder, not a page a run can replace (a run "
     "stops with 005)\n",
     kCheckWouldStop},
    {"a folder that cannot take the new page", [](FakePlatform& p) { p.folderWritable = false; },
     kThreeTests,
     "scoreboard-check: the working folder: error: cannot create files in it, as replacing "
     "index.htm needs: " +
         denied + " (a run stops with 005)\n",
     kCheckWouldStop},
    {"a short directory record", [](FakePlatform& p) { p.find("../db.dat")->content += "short"; },
     kThreeTests,
     "scoreboard-check: ../db.dat: error: record 3 is cut short: the file must be whole records of "
     "111 bytes (a "
     "run stops with 100)\n",
     kCheckWouldStop},
    {"a 32768th directory record",
     [](FakePlatform& p) { p.find("../db.dat")->content = directoryRecords(32768); }, kThreeTests,
     "scoreboard-check: ../db.dat: error: record 32768 is one too many: a run reads at most 32767 "
     "participants' "
     "records (a run stops with 201)\n",
     kCheckWouldStop},
    {"an entry that is not a regular file",
     [](FakePlatform& p) { p.find("BEN.TXT")->kind = FakeFile::kDirectory; }, kThreeTests,
     "scoreboard-check: BEN.TXT: error: is a folder, not a result file (a run stops with 005)\n",
     kCheckWouldStop},
    {"a FIFO or device named like a result file",
     [](FakePlatform& p) { p.find("BEN.TXT")->kind = FakeFile::kSpecial; }, kThreeTests,
     "scoreboard-check: BEN.TXT: error: " + std::string(kSpecialFileWords) +
         ", not a result file (a run stops with 005)\n",
     kCheckWouldStop},
    {"a file that cannot be read", [](FakePlatform& p) { p.find("BEN.TXT")->mode = 0; },
     kThreeTests,
     "scoreboard-check: BEN.TXT: error: cannot read it: " + denied + " (a run stops with 005)\n",
     kCheckWouldStop},
    {"more tests asked for than a run reads",
     [](FakePlatform&) {},
     {"21", "10", "5", "5"},
     "scoreboard-check: ANN.TXT: error: 21 tests asked for, a run reads at most 20 (a run stops "
     "with 201)\n",
     kCheckWouldStop},
    {"a reason code without a letter",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = "1 0 0\r\n0 0 -2\r\n1 0 0\r\n"; },
     kThreeTests,
     "BEN.TXT:2: warning: test 2: the reason code -2 has no letter in the legend (-1 T, 0 F, 1 "
     "O), so the page shows '?'\n",
     kCheckPublishes},
    {"a reason code without a letter below a blank line",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = "1 0 0\r\n\r\n0  0 0\r\n0 0 7\r\n"; },
     kThreeTests,
     "BEN.TXT:2: warning: 1 blank line among the tests, before test 2; a run passes over them\n"
     "BEN.TXT:4: warning: test 3: the reason code 7 has no letter in the legend (-1 T, 0 F, 1 "
     "O), so the page shows '?'\n",
     kCheckPublishes},
    {"more tests in a file than a run reads",
     [](FakePlatform& p) { p.find("ANN.TXT")->content += "\r\n1 0 0\r\n"; }, kThreeTests,
     "ANN.TXT:5: warning: more tests than the 3 a run reads; from this line on they count for "
     "nothing (are the arguments right?)\n",
     kCheckPublishes},
    {"an empty page, as a run that stopped leaves it",
     [](FakePlatform& p) { p.find("index.htm")->content = ""; }, kThreeTests, "", kCheckPublishes},
    {"every bad number of a file",
     [](FakePlatform& p) { p.find("BEN.TXT")->content = "1 0 O\r\n1 x 0\r\n1 0 0\r\n"; },
     kThreeTests,
     "BEN.TXT:1: error: test 1: the reason code 'O' is not an integer (a run stops with 106)\n"
     "BEN.TXT:2: error: test 2: the value 'x' is not an integer (a run stops with 106)\n",
     kCheckWouldStop},
    {"no result file",
     [](FakePlatform& p) {
       // The directory file stays, so after the warning about the empty folder both of its records
       // are reported as matching no result file.
       for (const char* name : {"ANN.TXT", "BEN.TXT"}) p.files.erase(name);
     },
     kThreeTests,
     "scoreboard-check: warning: no result file (NAME.TXT) in the working folder, so the page "
     "lists nobody; is this the results folder?\n"
     "scoreboard-check: ../db.dat: warning: record 1, key 'ANN', matches no result file\n"
     "scoreboard-check: ../db.dat: warning: record 2, key 'BEN', matches no result file\n",
     kCheckPublishes},
    {"the directory file in the working folder",
     [](FakePlatform& p) { p.moveFile("../db.dat", "db.dat"); }, kThreeTests,
     "scoreboard-check: note: no ../db.dat: every participant is shown by the name of their "
     "result file\n"
     "scoreboard-check: db.dat: warning: is in the working folder, but a run reads ../db.dat, "
     "one folder up\n",
     kCheckPublishes},
    {"a unique lowest total", [](FakePlatform& p) { p.addFile("CY.TXT", "0 0 0\r\n"); },
     kThreeTests,
     "CY.TXT:2: warning: the data ends before test 2 of 3; the tests after it count as not "
     "passed (are the arguments right?)\n"
     "scoreboard-check: CY.TXT: warning: no record of ../db.dat has the key 'CY' (ASCII letter "
     "case "
     "aside), so the page "
     "shows the file name\n",
     kCheckPublishes},
    {"a tie", [](FakePlatform& p) { p.find("BEN.TXT")->content = "1 0 0\r\n1 0 0\r\n1 0 0\r\n"; },
     kThreeTests,
     "scoreboard-check: note: 2 participants tied on 15 points: ANN.TXT, BEN.TXT; their order on "
     "the page comes from the order the folder lists them in, not their names\n",
     kCheckPublishes},
    {"a forgotten argument",
     [](FakePlatform&) {},
     {"3", "3", "5"},
     "scoreboard-check: warning: 3 arguments given, a run takes 4 or none: scoring with the "
     "defaults 20 10 5 10\n"
     "ANN.TXT:4: warning: the data ends before test 4 of 20; the tests after it count as not "
     "passed (are the arguments right?)\n"
     "BEN.TXT:4: warning: the data ends before test 4 of 20; the tests after it count as not "
     "passed (are the arguments right?)\n",
     kCheckPublishes},
    {"points that a passed test takes off",
     [](FakePlatform&) {},
     {"3", "2", "-5", "5"},
     "scoreboard-check: warning: FIRST-TIER-POINTS is -5: passing any of tests 1 to 2 lowers the "
     "total (are the arguments right?)\n",
     kCheckPublishes},
    {"points that one passed test takes off",
     [](FakePlatform&) {},
     {"3", "2", "5", "-1"},
     "scoreboard-check: warning: SECOND-TIER-POINTS is -1: passing test 3 lowers the total (are "
     "the arguments right?)\n",
     kCheckPublishes},
    {"a first tier past the last test, and the points of the tier no test is in",
     [](FakePlatform&) {},
     {"3", "5", "5", "-5"},
     "scoreboard-check: note: FIRST-TIER-LAST 5 is above TESTS 3, so every test is of the first "
     "tier, and SECOND-TIER-POINTS counts for nothing\n",
     kCheckPublishes},
    {"a bad argument",
     [](FakePlatform&) {},
     {"3", "six", "5", "5"},
     "scoreboard-check: error: argument 2: 'six' is not an integer from -32768 to 32767 (a run "
     "stops with status 1)\n",
     kCheckWouldStop},
};

// Runs the checker as a command line would. The arguments are taken by value, so putting the
// program's name in front does not change the caller's case.
int check(Platform& platform, std::vector<std::string> arguments) {
  // Has to come before the pointers are collected, as an insertion moves the strings and would
  // leave earlier pointers dangling.
  arguments.insert(arguments.begin(), "scoreboard-check");
  std::vector<const char*> argv;
  // By reference, because c_str() of a copy made for each pass would dangle once that pass ends.
  // The strings themselves live until runChecker has returned.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return runChecker(platform, static_cast<int>(argv.size()), argv.data());
}

// Each allocation of a check with its listing fails in turn, and every one
// after it: the stop for memory, its line after what was found so far and
// one line of words, and still nothing written.
TEST(CheckerTest, AnyFailingAllocationStopsAndWritesNothing) {
  // Plain pointers made before the fault is armed. The check helper would not do here, as its own
  // strings and vector allocate and could take the fault meant for the checker.
  const std::vector<const char*> words = {"scoreboard-check", "--list", "3", "3", "5", "5"};
  const std::string said = "scoreboard-check: error: not enough memory for ";
  // Pass k makes a fresh contest and fails allocation k. It returns true after a fault, so that a
  // later allocation gets its turn, and false once the check finishes without reaching allocation
  // k.
  int swept = sweepCalls(1000, [&](int k) {
    FakePlatform platform;
    addContest(platform);
    // Taken before the fault is armed, to compare with the files after the stop.
    const std::map<std::string, std::string> before = platform.contents();
    FaultyPlatform faulty(platform);
    faulty.quiet = true;
    // Armed last, so that setting up the contest and the snapshot cannot use up the fault.
    allocation_faults::arm(k);
    int status = runChecker(faulty, static_cast<int>(words.size()), words.data());
    // Disarmed before any expectation runs, since those may allocate too. False means that the
    // check made fewer than k allocations, so it must have completed as usual.
    if (!allocation_faults::disarm()) {
      EXPECT_EQ(status, kCheckPublishes);
      return false;
    }
    SCOPED_TRACE("allocation " + std::to_string(k));
    EXPECT_EQ(status, kOutOfMemory);
    // One address for each of the three phases the check names in its MemoryUse: loading the
    // directory, scanning the results and writing the page. Which one is seen depends on how far
    // allocation k lies into the check.
    EXPECT_TRUE(faulty.console.ends_with("Runtime error 203 at 0002:0000.\r\n") ||
                faulty.console.ends_with("Runtime error 203 at 0005:0000.\r\n") ||
                faulty.console.ends_with("Runtime error 203 at 0007:0000.\r\n"))
        << faulty.console;
    EXPECT_TRUE(faulty.diagnostics.starts_with(said)) << faulty.diagnostics;
    // The first line break is also the last character, so exactly one line was said.
    EXPECT_EQ(faulty.diagnostics.find('\n'), faulty.diagnostics.size() - 1);
    EXPECT_EQ(platform.contents(), before);
    // Handles open at the moment of the failure must have been closed on the way out.
    EXPECT_EQ(platform.openHandles(), 0);
    return true;
  });
  // Without this, a fault that never struck would end the sweep at its first pass and the test
  // would prove nothing.
  EXPECT_GT(swept, 10);
}

TEST(CheckerTest, FindsWhatARunWouldMeetAndWritesNothing) {
  for (const CheckCase& c : kCases) {
    FakePlatform platform;
    addContest(platform);
    // Needs addContest first: the cases change files through find, which must have something to
    // point to.
    c.arrange(platform);
    // Taken after arrange, so that a difference at the end can only come from the check itself.
    std::map<std::string, std::string> before = platform.contents();
    int status = check(platform, c.arguments);
    // Findings go to standard output here because no case asks for --list.
    EXPECT_EQ(platform.console, withShownPaths(c.findings, {"../db.dat"})) << c.label;
    EXPECT_EQ(status, c.status) << c.label;
    EXPECT_EQ(platform.contents(), before) << c.label << ": a file changed";
    // Covers the error cases as well: a check that gives up on a file must still close it.
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

TEST(CheckerTest, ListsThePageAsData) {
  // The first line of every listing. The position is the file's place in the scan, in decimal and
  // in four hexadecimal digits; the place comes from the total.
  const std::string kHeader = "place\tposition\thex\tfile\tname\te-mail\ttotal\tmarks\n";
  // In the last case a first tier that ends at a negative test holds no test, so all three are
  // worth the second tier's 7 points: ANN gets 21 and BEN 14. Had -$1 been taken for an option,
  // the check would have refused the command line.
  const CheckCase kListCases[] = {
      {"places shared by ties, a tab in a name, a file without a record",
       [](FakePlatform& p) {
         // The tab in the name has to come out as a backslash and a t, or the row would have one
         // column too many.
         p.find("../db.dat")->content = directoryRecord("ANN", "Ann\tA.", "ann@example.org") +
                                        directoryRecord("BEN", "Ben", "b@x");
         // Also 15 points, so ANN and CY share place 1 and BEN, the third in order, gets place 3,
         // not 2. With no record, the file name stands for the name and the e-mail is empty.
         p.addFile("CY.TXT", "1 0 0\r\n1 0 0\r\n1 0 0\r\n");
         // Code 1 is the letter O; the two tests with no data count as not passed and show F,
         // which makes OFF.
         p.addFile("DEE.TXT", "0 0 1\r\n");
       },
       {"--list", "3", "3", "5", "5"},
       kHeader + "1\t1\t0001\tANN.TXT\tAnn\\tA.\tann@example.org\t15\t...\n"
                 "1\t3\t0003\tCY.TXT\tCY.TXT\t\t15\t...\n"
                 "3\t2\t0002\tBEN.TXT\tBen\tb@x\t10\t.T.\n"
                 "4\t4\t0004\tDEE.TXT\tDEE.TXT\t\t0\tOFF\n",
       kCheckPublishes},
      {"three tied, a code without a letter, the option after the arguments",
       [](FakePlatform& p) {
         // Raises BEN from 10 to 15, so three share place 1 and DEE follows at 4.
         p.find("BEN.TXT")->content = "1 0 0\r\n1 0 0\r\n1 0 0\r\n";
         p.addFile("CY.TXT", "1 0 0\r\n1 0 0\r\n1 0 0\r\n");
         // Code -2 has no letter and shows as a question mark, 0 is F and -1 is T, which makes
         // ?FT.
         p.addFile("DEE.TXT", "0 0 -2\r\n0 0 0\r\n0 0 -1\r\n");
       },
       {"3", "3", "5", "5", "--list"},
       kHeader + "1\t1\t0001\tANN.TXT\tAnn\tann@example.org\t15\t...\n"
                 "1\t2\t0002\tBEN.TXT\tBen\tb@x\t15\t...\n"
                 "1\t3\t0003\tCY.TXT\tCY.TXT\t\t15\t...\n"
                 "4\t4\t0004\tDEE.TXT\tDEE.TXT\t\t0\t?FT\n",
       kCheckPublishes},
      {"-$1 as the last test of the first tier: an argument, not an option",
       [](FakePlatform&) {},
       {"--list", "3", "-$1", "5", "7"},
       kHeader + "1\t1\t0001\tANN.TXT\tAnn\tann@example.org\t21\t...\n"
                 "2\t2\t0002\tBEN.TXT\tBen\tb@x\t14\t.T.\n",
       kCheckPublishes},
  };
  for (const CheckCase& c : kListCases) {
    FakePlatform platform;
    addContest(platform);
    c.arrange(platform);
    EXPECT_EQ(check(platform, c.arguments), c.status) << c.label;
    EXPECT_EQ(platform.console, withShownPaths(c.findings, {"../db.dat"})) << c.label;
    // The contests above include files without a record and one that ends early, yet a listing
    // that succeeds says nothing about them, even on standard error.
    EXPECT_EQ(platform.diagnostics, "") << c.label;
  }
}

TEST(CheckerTest, FailsOnWarningsOrNotesOnlyWhenAsked) {
  struct Case {
    // Put before the tests' arguments. The last case gives the level as a word of its own, which
    // must mean the same as the form with an equals sign.
    std::vector<std::string> options;
    int status;
  };
  // The contest has one warning (a file without a record) and one note (a tie).
  const Case kCases[] = {
      {{}, kCheckPublishes},
      {{"--fail-on=error"}, kCheckPublishes},
      {{"--fail-on=warning"}, kCheckFailsOn},
      {{"--fail-on", "note"}, kCheckFailsOn},
  };
  for (const Case& c : kCases) {
    FakePlatform platform;
    addContest(platform);
    // Makes both findings at once: no record has the key CY, and its 15 points tie with ANN's. The
    // status must therefore depend on the level asked for, not on what was found.
    platform.addFile("CY.TXT", "1 0 0\r\n1 0 0\r\n1 0 0\r\n");
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), kThreeTests.begin(), kThreeTests.end());
    EXPECT_EQ(check(platform, arguments), c.status) << arguments[0];
  }
  // A run that reads no tests scores every file 0, which the tests in them warn of.
  for (const char* none : {"0", "-3"}) {
    FakePlatform platform;
    addContest(platform);
    EXPECT_EQ(check(platform, {none, "0", "5", "5"}), kCheckPublishes) << none;
    auto warning = [&](const char* file) {
      return std::string(file) + ":1: warning: a test, but a run reads none (TESTS is " + none +
             "), so every test counts for nothing (are the arguments right?)\n";
    };
    // With no test read both totals are 0, so the tie is noted as well, after the warnings of the
    // scan.
    EXPECT_EQ(
        platform.console,
        warning("ANN.TXT") + warning("BEN.TXT") +
            "scoreboard-check: note: 2 participants tied on 0 points: ANN.TXT, BEN.TXT; their "
            "order on the page comes from the order the folder lists them in, not their "
            "names\n");
    // The same contest again, where the warnings now make the status 1, though a run would still
    // publish the page.
    FakePlatform failing;
    addContest(failing);
    EXPECT_EQ(check(failing, {"--fail-on=warning", none, "0", "5", "5"}), kCheckFailsOn) << none;
  }
  // A directory file a run may not read publishes file names: a warning, not a missing file's note.
  FakePlatform unreadable;
  addContest(unreadable);
  // The file exists but cannot be opened, which is a warning and so meets --fail-on=warning; a
  // missing file is only a note and would not.
  unreadable.find("../db.dat")->mode = 0;
  EXPECT_EQ(check(unreadable, {"--fail-on=warning", "3", "3", "5", "5"}), kCheckFailsOn);
  FakePlatform noted;
  addContest(noted);
  noted.find("BEN.TXT")->content = "1 0 0\r\n1 0 0\r\n1 0 0\r\n";  // a tie, and nothing else
  // A note is below the level asked for, so the status stays 0; the next check lowers the level to
  // note, and the same tie gives 1.
  EXPECT_EQ(check(noted, {"--fail-on=warning", "3", "3", "5", "5"}), kCheckPublishes);
  EXPECT_EQ(check(noted, {"--fail-on=note", "3", "3", "5", "5"}), kCheckFailsOn);
}

TEST(CheckerTest, AWrongCommandLineIsNamedAndChecksNothing) {
  // A misspelt option, an unknown one after valid arguments, and a level that does not exist. The
  // first list names its type so that the type of the whole range can be deduced.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--lsit"}, {"3", "3", "5", "5", "-x"}, {"--fail-on=warnings"}}) {
    FakePlatform platform;
    addContest(platform);
    // Wraps the fake to count the calls that reach it.
    FaultyPlatform counted(platform);
    EXPECT_EQ(check(counted, arguments), kCheckWouldStop);
    // No call was counted, so the folder was not even looked at: the options are judged before the
    // check begins.
    EXPECT_EQ(counted.calls, 0);
    EXPECT_EQ(platform.console, "");
    // Only the ending is compared, as the line before it differs with the mistake.
    EXPECT_TRUE(
        platform.diagnostics.ends_with("\nTry 'scoreboard-check --help' for more information.\n"))
        << platform.diagnostics;
  }
  FakePlatform platform;
  // This platform has no files at all, which gives findings but no error, so the status is still
  // 0.
  EXPECT_EQ(check(platform, {"-3", "3", "5", "5", "--list"}), kCheckPublishes)
      << "a negative number is an argument, not an option";
}

TEST(CheckerTest, ListingAContestARunWouldStopOnSaysWhyInstead) {
  FakePlatform platform;
  addContest(platform);
  // The one line is both unreadable as a test and too short for three tests.
  platform.find("BEN.TXT")->content = "x\r\n";
  EXPECT_EQ(check(platform, {"--list", "3", "3", "5", "5"}), kCheckWouldStop);
  // Standard output is kept for the table, so a program reading it gets no rows rather than the
  // reason for the stop.
  EXPECT_EQ(platform.console, "");
  // The whole of standard error: the error alone, without the warning about the missing tests that
  // a check without --list would add.
  EXPECT_EQ(platform.diagnostics,
            "BEN.TXT:1: error: test 1: the status 'x' is not an integer (a run stops with 106)\n");
}

// The contest's three tests, as the jury's view counts them: ANN passed
// all, BEN the first and the last, test 2 with a time limit.
const std::string kContestOutcomes =
    "part\ttest\tpoints\tpassed\ttime limit\tno output file\tnot optimal\tother code\n"
    "\t1\t5\t2\t0\t0\t0\t0\n"
    "\t2\t5\t1\t1\t0\t0\t0\n"
    "\t3\t5\t2\t0\t0\t0\t0\n";

TEST(CheckerTest, StatsListsEachTestsOutcomesAndWritesNothing) {
  // The options before the arguments and after them, in either order, must give the same result.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--stats", "--list", "3", "3", "5", "5"},
        {"3", "3", "5", "5", "--list", "--stats"}}) {
    FakePlatform platform;
    addContest(platform);
    // Counted after the contest is set up, so that a stats.htm or stats.svg made by the check
    // would show as a larger number.
    std::size_t files = platform.files.size();
    EXPECT_EQ(check(platform, arguments), kCheckPublishes);
    // With --list the counts replace both the ranked table and the two files.
    EXPECT_EQ(platform.console, kContestOutcomes);
    EXPECT_EQ(platform.files.size(), files);
  }
}

TEST(CheckerTest, StatsWritesThePageAndTheChartBesideTheResults) {
  FakePlatform platform;
  addContest(platform);
  EXPECT_EQ(check(platform, {"--stats", "3", "3", "5", "5"}), kCheckPublishes);
  // Writing the files is no finding, and the contest has none of its own, so nothing is said.
  EXPECT_EQ(platform.console, "");
  // Asserted, not just expected, because the lines below follow the pointers and a null one would
  // crash the test.
  ASSERT_NE(platform.find("stats.htm"), nullptr);
  ASSERT_NE(platform.find("stats.svg"), nullptr);
  const std::string& page = platform.find("stats.htm")->content;
  EXPECT_NE(page.find("<p>2 participants</p>"), std::string::npos) << page;
  // Test 3, worth 5 points, passed by both participants.
  EXPECT_NE(page.find("<tr class=\"everybody\"><td>3</td><td>5</td><td>2</td>"), std::string::npos)
      << page;
  // Only ANN passed test 2, so the chart must give it 1, in agreement with the listed counts.
  EXPECT_NE(platform.find("stats.svg")->content.find("data-test=\"2\" data-passed=\"1\""),
            std::string::npos);
  // --stats writes its own two files; index.htm keeps the content it had before the check.
  EXPECT_EQ(platform.find("index.htm")->content, kPage) << "the page stays a run's";
  EXPECT_EQ(platform.openHandles(), 0);
}

TEST(CheckerTest, StatsThatCannotBeWrittenSaySoAndEndWithThree) {
  FakePlatform platform;
  addContest(platform);
  platform.addFile("stats.htm", "old");
  // Read-only, so the file can be read but must not be replaced.
  platform.find("stats.htm")->mode = 0444;
  // The contest itself has no findings, so the 3 comes from writing alone.
  EXPECT_EQ(check(platform, {"--stats", "3", "3", "5", "5"}), kCheckNotWritten);
  // The old page must survive whole, not be emptied or half written.
  EXPECT_EQ(platform.find("stats.htm")->content, "old");
  EXPECT_NE(platform.diagnostics.find("stats.htm"), std::string::npos) << platform.diagnostics;
  EXPECT_EQ(platform.openHandles(), 0);
}

TEST(CheckerTest, StatsOfAContestARunWouldStopOnAreNotWritten) {
  FakePlatform platform;
  addContest(platform);
  // One unreadable number is an error, and the check returns on errors before it counts outcomes.
  platform.find("BEN.TXT")->content = "x\r\n";
  EXPECT_EQ(check(platform, {"--stats", "3", "3", "5", "5"}), kCheckWouldStop);
  // Neither file may exist, not even empty, since the results they would describe could not be
  // published.
  EXPECT_EQ(platform.find("stats.htm"), nullptr);
  EXPECT_EQ(platform.find("stats.svg"), nullptr);
}

}  // namespace
