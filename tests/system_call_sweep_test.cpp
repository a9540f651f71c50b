// Every system call of a run failed in turn with strace's fault injection,
// and breaks delivered at each: the page is the new one or exactly the old.

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support/expected_page.h"
#include "test_support/sweep_contest.h"
#include "tests/kernel_fixture.h"

namespace fs = std::filesystem;
using expected_page::kOldPage;

namespace {

// The errnos each system call of a run can really give.
const std::map<std::string, std::vector<std::string>> kErrnos = {
    {"openat", {"EIO", "EACCES", "EMFILE"}},
    {"read", {"EIO"}},
    {"lseek", {"EIO"}},
    {"write", {"EIO", "ENOSPC", "EDQUOT"}},
    {"fsync", {"EIO", "ENOSPC", "EDQUOT"}},
    {"close", {"EIO"}},
    {"newfstatat", {"EIO"}},
    {"readlinkat", {"EIO"}},
    {"getdents64", {"EIO", "ENOENT"}},
    {"faccessat2", {"EIO", "EACCES"}},
    {"access", {"EIO"}},
    {"fchown", {"EIO", "EPERM"}},
    {"fchmod", {"EIO"}},
    {"linkat", {"EIO", "ENOSPC"}},
    {"renameat", {"EIO"}},
    {"unlinkat", {"EIO"}},
};

// One system call of the clean run, by its name and the how-manieth call of
// that name it is, as strace's when= counts.
struct Occurrence {
  std::string call;
  int nth;
  int line;
};

class SystemCallSweepTest : public KernelTest {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "system calls swept in the release build: the sanitizer runtime makes its own";
#endif
    KernelTest::SetUp();
    writeFile(contest_.root / "db.dat", sweep_contest::kDirectory);
    for (const auto& [name, content] : sweep_contest::kResultFolder)
      writeFile(work() / name, content);
    resetPage();
    folderNames_ = listFolder(work());
  }
  void resetPage() {
    fs::remove(pagePath());
    writeFile(pagePath(), kOldPage);
    fs::permissions(pagePath(), static_cast<fs::perms>(sweep_contest::kPageMode));
  }

  const std::vector<std::string>& kArguments = sweep_contest::kArguments;
  std::vector<std::string>
      folderNames_;  // the folder's names before every run, the page's among them
};

// The calls after start-up, which ends with the last change of the signal mask.
std::vector<Occurrence> callsAfterStartUp(const std::vector<std::string>& lines) {
  std::map<std::string, int> seen;
  std::vector<Occurrence> calls;
  int startUpEnds = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i)].starts_with("rt_sigprocmask(")) startUpEnds = i;
  }
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    std::string call = line.substr(0, line.find('('));
    if (!kErrnos.contains(call)) continue;
    int nth = ++seen[call];
    if (i > startUpEnds) calls.push_back({call, nth, i});
  }
  return calls;
}

TEST_F(SystemCallSweepTest, EveryFailingCallAndEveryBreakKeepsThePromises) {
  REQUIRE_STRACE();
  const std::string& complete = sweep_contest::kCompletePage;
  const std::string& withoutDirectory = sweep_contest::kPageWithoutDirectory;
  std::string calls;
  for (const auto& [call, errnos] : kErrnos) calls += (calls.empty() ? "" : ",") + call;
  RunResult clean =
      traced({"-o", trace().string(), "-e", "trace=" + calls + ",rt_sigprocmask"}, kArguments);
  ASSERT_EQ(clean.status, 0) << clean.errors;
  ASSERT_EQ(readFile(pagePath()), complete);
  std::vector<std::string> lines = linesOf(trace());
  std::vector<Occurrence> occurrences = callsAfterStartUp(lines);
  ASSERT_GT(occurrences.size(), 30u);
  int renamed = findCall(lines, "renameat", {"\"index.htm\""});
  int pageFound = findCall(lines, "openat", {"\"index.htm\""});
  ASSERT_GT(renamed, 0);

  int runs = 0;
  for (const Occurrence& at : occurrences) {
    std::string when = at.call + ":when=" + std::to_string(at.nth);
    std::vector<std::string> faults;
    for (const std::string& errnoName : kErrnos.at(at.call)) faults.push_back("error=" + errnoName);
    for (const char* signal : {"SIGINT", "SIGTERM", "SIGQUIT"})
      faults.push_back(std::string("signal=") + signal);
    for (const std::string& fault : faults) {
      resetPage();
      std::string inject = at.call + ":" + fault + ":when=" + std::to_string(at.nth);
      RunResult outcome = traced(
          {"-o", "/dev/null", "-e", "trace=" + at.call, "-e", "inject=" + inject}, kArguments);
      ++runs;
      SCOPED_TRACE(inject + " (line " + std::to_string(at.line) + ": " +
                   lines[static_cast<std::size_t>(at.line)] + ")");
      std::string text = readFile(pagePath());
      // A signal at the rename arrives as it begins; a failing rename leaves the old page.
      bool afterRename = fault.starts_with("signal=") ? at.line >= renamed : at.line > renamed;
      if (fault == "signal=SIGQUIT") {
        EXPECT_EQ(outcome.status, 255);
        EXPECT_EQ(outcome.output, "^C\r\n");
        EXPECT_EQ(text, complete);
      } else if (fault.starts_with("signal=")) {
        // Once the rename has begun, a break changes nothing: 255 always means the old page.
        EXPECT_EQ(outcome.status, afterRename ? 0 : 255);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(text, afterRename ? complete : kOldPage);
      } else if (outcome.status == 0) {
        // A directory file that cannot be opened for lack of rights counts as none.
        bool directoryPhase = pageFound < 0 || at.line < pageFound;
        EXPECT_TRUE(text == complete || (directoryPhase && text == withoutDirectory));
        EXPECT_EQ(outcome.output, "");
      } else {
        EXPECT_TRUE(outcome.output.starts_with(sweep_contest::stopLinePrefix(outcome.status)) &&
                    outcome.output.ends_with(".\r\n"))
            << outcome.output;
        // Only the flush of the folder comes after the rename, with the new page in place.
        EXPECT_EQ(text, afterRename ? complete : kOldPage);
      }
      EXPECT_EQ(modeOf(pagePath()), sweep_contest::kPageMode);
      EXPECT_EQ(listFolder(work()), folderNames_) << "a temporary file was left behind";
    }
  }
  EXPECT_GT(runs, 100);
}

// How-manieth call of its name, as strace's when= counts, the first call
// after the line that holds after is.
int occurrenceAfter(const std::vector<std::string>& lines, const std::string& call,
                    const std::string& after) {
  int nth = 0;
  bool passed = false;
  for (const std::string& line : lines) {
    if (line.starts_with(call + "(")) {
      ++nth;
      if (passed) return nth;
    }
    passed = passed || line.find(after) != std::string::npos;
  }
  return 0;
}

struct InjectionCase {
  const char* label;
  const char* call;
  const char* after;  // a text of the traced line before the call to fail
  const char* fault;
  int status;
  std::string output;
};

TEST_F(SystemCallSweepTest, FailuresThatUsedToPassForSuccessStopTheRun) {
  REQUIRE_STRACE();
  RunResult clean =
      traced({"-o", trace().string(), "-e", "trace=openat,newfstatat,getdents64,rt_sigprocmask"},
             kArguments);
  ASSERT_EQ(clean.status, 0);
  std::vector<std::string> lines = linesOf(trace());
  const InjectionCase kCases[] = {
      // The scan's, after the page's folder was read for a killed run's temporary files.
      {"a folder read that fails as if the folder were gone", "getdents64", "O_TMPFILE",
       "error=ENOENT", 2, "Runtime error 002 at 0005:0000.\r\n"},
      {"a directory file that fails to open", "openat", "rt_sigprocmask", "error=EIO", 162,
       "Runtime error 162 at 0002:0000.\r\n"},
      {"too many open files for the directory file", "openat", "rt_sigprocmask", "error=EMFILE", 4,
       "Runtime error 004 at 0002:0000.\r\n"},
      {"a directory file whose status cannot be read", "newfstatat", "\"../db.dat\"", "error=EIO",
       162, "Runtime error 162 at 0002:0000.\r\n"},
  };
  for (const InjectionCase& c : kCases) {
    resetPage();
    int nth = occurrenceAfter(lines, c.call, c.after);
    ASSERT_GT(nth, 0) << c.label;
    std::string inject = std::string(c.call) + ":" + c.fault + ":when=" + std::to_string(nth);
    RunResult outcome =
        traced({"-o", "/dev/null", "-e", std::string("trace=") + c.call, "-e", "inject=" + inject},
               kArguments);
    EXPECT_EQ(outcome.status, c.status) << c.label;
    EXPECT_EQ(outcome.output, c.output) << c.label;
    EXPECT_EQ(readFile(pagePath()), kOldPage) << c.label;
    EXPECT_EQ(listFolder(work()), folderNames_) << c.label;
  }
}

// The fallbacks of the page's replacement on file systems that lack a part
// of it: no unnamed files (vfat says EOPNOTSUPP, older kernels EISDIR or
// EINVAL), and no flush of a folder (EINVAL). A flush of the folder that
// really fails comes after the rename, and the words say so.
TEST_F(SystemCallSweepTest, AFileSystemWithoutUnnamedFilesOrFolderFlushesStillGetsThePage) {
  REQUIRE_STRACE();
  RunResult clean =
      traced({"-o", trace().string(), "-e", "trace=openat,fsync,renameat"}, kArguments);
  ASSERT_EQ(clean.status, 0) << clean.errors;
  const std::string complete = readFile(pagePath());
  std::vector<std::string> lines = linesOf(trace());
  int unnamed = findCall(lines, "openat", {"O_TMPFILE"});
  ASSERT_GE(unnamed, 0) << "this file system makes no unnamed files";
  int created = 0;  // the how-manieth openat makes the unnamed file
  for (int i = 0; i <= unnamed; ++i)
    created += lines[static_cast<std::size_t>(i)].starts_with("openat(") ? 1 : 0;
  int folderFlush = occurrenceAfter(lines, "fsync", "renameat(");
  ASSERT_GT(folderFlush, 0);
  auto fail = [](const char* call, const char* errnoName, int nth) {
    return std::string(call) + ":error=" + errnoName + ":when=" + std::to_string(nth);
  };
  struct Case {
    std::string inject;
    int status;
    std::string errors;
  };
  const Case kCases[] = {
      {fail("openat", "EOPNOTSUPP", created), 0, ""},
      {fail("openat", "EISDIR", created), 0, ""},
      {fail("openat", "EINVAL", created), 0, ""},
      {fail("fsync", "EINVAL", folderFlush), 0, ""},
      {fail("fsync", "EIO", folderFlush), 162,
       "scoreboard: index.htm: error: the new page is in place, but its folder could not be "
       "flushed to disk: Input/output error\n"},
  };
  for (const Case& c : kCases) {
    resetPage();
    RunResult outcome = traced(
        {"-o", "/dev/null", "-e", "trace=openat,fsync", "-e", "inject=" + c.inject}, kArguments);
    EXPECT_EQ(outcome.status, c.status) << c.inject;
    EXPECT_EQ(outcome.errors, c.errors) << c.inject;
    EXPECT_EQ(outcome.output, c.status == 0 ? "" : "Runtime error 162 at 0007:0000.\r\n");
    EXPECT_EQ(readFile(pagePath()), complete) << c.inject;
    EXPECT_EQ(modeOf(pagePath()), 0640u) << c.inject;
    EXPECT_EQ(listFolder(work()), folderNames_) << c.inject;
  }
}

TEST_F(SystemCallSweepTest, ASighupIgnoredAsNohupLeavesItIsNoBreak) {
  REQUIRE_STRACE();
  // Delivered at the first result file's read, in the middle of the run.
  RunResult outcome =
      traced({"-o", "/dev/null", "-e", "trace=read", "-e", "inject=read:signal=SIGHUP:when=3"},
             kArguments, SCOREBOARD_BINARY, SIGHUP);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_NE(readFile(pagePath()).find("<a href='mailto:cy@example.org'>Cy</a>"), std::string::npos);
}

TEST_F(SystemCallSweepTest, EveryToolMeetsABreakTheSameWay) {
  REQUIRE_STRACE();
  const std::string oldRecords = readFile(contest_.root / "db.dat");
  writeFile(work() / "people.tsv", "ann\tAnn\tann@example.org\n");
  const std::vector<std::string> build = {"build", "people.tsv", "../db.dat"};
  std::string calls;
  for (const auto& [call, errnos] : kErrnos) calls += (calls.empty() ? "" : ",") + call;
  ASSERT_EQ(traced({"-o", trace().string(), "-e", "trace=" + calls + ",rt_sigprocmask"}, build,
                   SCOREBOARD_DIRECTORY_BINARY)
                .status,
            0);
  const std::string newRecords = readFile(contest_.root / "db.dat");
  ASSERT_NE(newRecords, oldRecords);
  std::vector<Occurrence> occurrences = callsAfterStartUp(linesOf(trace()));
  ASSERT_GT(occurrences.size(), 10u);
  for (const Occurrence& at : occurrences) {
    for (const char* signal : {"SIGINT", "SIGTERM"}) {
      writeFile(contest_.root / "db.dat", oldRecords);
      std::string inject = at.call + ":signal=" + signal + ":when=" + std::to_string(at.nth);
      RunResult outcome =
          traced({"-o", "/dev/null", "-e", "trace=" + at.call, "-e", "inject=" + inject}, build,
                 SCOREBOARD_DIRECTORY_BINARY);
      SCOPED_TRACE(inject);
      std::string records = readFile(contest_.root / "db.dat");
      // Once the rename has begun, the break changes nothing, as for the page.
      EXPECT_TRUE((outcome.status == 255 && records == oldRecords) ||
                  (outcome.status == 0 && records == newRecords))
          << outcome.status;
      EXPECT_EQ(listFolder(contest_.root), (std::vector<std::string>{"db.dat", "trace", "work"}));
    }
  }
  RunResult checked =
      traced({"-o", "/dev/null", "-e", "trace=openat", "-e", "inject=openat:signal=SIGTERM:when=3"},
             kArguments, SCOREBOARD_CHECK_BINARY);
  EXPECT_EQ(checked.status, 255);
  EXPECT_EQ(checked.output, "");
}

// The standings with --pages put every file they write in place, or none:
// a break at any system call before the first rename ends the run with 255
// and every file as before, and one from that rename on with 0 and every
// file new.
TEST_F(SystemCallSweepTest, AStandingsRunWithPagesWritesEveryFileOrNone) {
  REQUIRE_STRACE();
  // The working folder as the contest folder, of two parts.
  writeFile(work() / "contest.tsv", "apples\tApples\npears\tPears\t3 1 5 10\n");
  writeFile(work() / "db.dat", sweep_contest::kDirectory);
  const std::vector<fs::path> folders = {work(), work() / "apples", work() / "pears"};
  for (const fs::path& part : {folders[1], folders[2]}) {
    fs::create_directory(part);
    for (const auto& [name, content] : sweep_contest::kResultFolder)
      writeFile(part / name, content);
  }
  const std::vector<fs::path> files = {
      work() / "standings.htm",        work() / "standings.svg",
      work() / "apples" / "index.htm", work() / "pears" / "index.htm",
      work() / "apples" / "title.htm", work() / "pears" / "title.htm"};
  auto reset = [&] {
    for (const fs::path& file : files) writeFile(file, kOldPage);
  };
  auto contents = [&] {
    std::vector<std::string> now;
    for (const fs::path& file : files) now.push_back(readFile(file));
    return now;
  };
  const std::vector<std::string> old(files.size(), kOldPage);
  const std::vector<std::string> arguments = {"--pages", "--chart"};
  reset();
  std::map<fs::path, std::vector<std::string>> names;
  for (const fs::path& folder : folders) names[folder] = listFolder(folder);
  std::string calls;
  for (const auto& [call, errnos] : kErrnos) calls += (calls.empty() ? "" : ",") + call;
  RunResult clean = traced({"-o", trace().string(), "-e", "trace=" + calls + ",rt_sigprocmask"},
                           arguments, SCOREBOARD_STANDINGS_BINARY);
  ASSERT_EQ(clean.status, 0) << clean.errors;
  const std::vector<std::string> written = contents();
  // pears has the sweep's arguments, so the sweep's page.
  ASSERT_EQ(written[3], sweep_contest::kCompletePage);
  ASSERT_NE(written[2], kOldPage);
  std::vector<std::string> lines = linesOf(trace());
  int firstRename = findCall(lines, "renameat");
  ASSERT_GT(firstRename, 0);
  std::vector<Occurrence> occurrences = callsAfterStartUp(lines);
  ASSERT_GT(occurrences.size(), 30u);
  for (const Occurrence& at : occurrences) {
    for (const char* signal : {"SIGINT", "SIGTERM"}) {
      reset();
      std::string inject = at.call + ":signal=" + signal + ":when=" + std::to_string(at.nth);
      RunResult outcome =
          traced({"-o", "/dev/null", "-e", "trace=" + at.call, "-e", "inject=" + inject}, arguments,
                 SCOREBOARD_STANDINGS_BINARY);
      SCOPED_TRACE(inject + " (line " + std::to_string(at.line) + ": " +
                   lines[static_cast<std::size_t>(at.line)] + ")");
      bool renaming = at.line >= firstRename;
      EXPECT_EQ(outcome.status, renaming ? 0 : 255) << outcome.errors;
      EXPECT_EQ(outcome.output, "");
      EXPECT_EQ(contents(), renaming ? written : old);
      for (const fs::path& folder : folders)
        EXPECT_EQ(listFolder(folder), names[folder]) << "a temporary file was left in " << folder;
    }
  }
}

TEST_F(SystemCallSweepTest, AKilledRunLeavesNoTemporaryFile) {
  REQUIRE_STRACE();
  // The page's flush is the run's first; SIGKILL cannot be handled.
  RunResult outcome =
      traced({"-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:signal=SIGKILL:when=1"},
             kArguments);
  EXPECT_EQ(outcome.status, -1) << "the run was not killed";
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_EQ(listFolder(work()), folderNames_);
}

}  // namespace
