// The built tool against the real kernel: every system call of a run failed
// in turn with strace's fault injection, and the cases that only a real file
// system, real signals and real limits can show.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/replacement.h"
#include "testing/contest_test.h"
#include "testing/directory_record.h"
#include "testing/expected_page.h"
#include "testing/run_binary.h"

namespace fs = std::filesystem;
using expected_page::marks;
using expected_page::page;
using expected_page::row;

namespace {

const std::string kOldPage = "<p>the page from before</p>\r\n";

std::vector<std::string> linesOf(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class KernelTest : public ContestTest {
 protected:
  fs::path trace() const { return contest_.root / "trace"; }

  // strace, or a skip of the test when it cannot be had.
  bool haveStrace() {
    strace_ = findOrInstallTool("strace", "strace");
    return !strace_.empty();
  }

  // Runs the tool under strace with the given strace options.
  // Runs a tool (scoreboard unless told) under strace with the given strace
  // options, and with a signal ignored across the exec, as nohup leaves SIGHUP.
  RunResult traced(const std::vector<std::string>& straceOptions,
                   const std::vector<std::string>& arguments = {},
                   const std::string& tool = SCOREBOARD_BINARY, int ignoredSignal = 0) {
    RunOptions options;
    options.binary = strace_;
    options.ignoredSignal = ignoredSignal;
    // LeakSanitizer cannot work under ptrace; the sanitizer build turns it off here.
    options.arguments = {"-E", "ASAN_OPTIONS=detect_leaks=0"};
    options.arguments.insert(options.arguments.end(), straceOptions.begin(), straceOptions.end());
    options.arguments.push_back(tool);
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return runProgramIn(work(), options);
  }

  RunResult run(const std::vector<std::string>& arguments = {}) {
    RunOptions options;
    options.arguments = arguments;
    return runProgramIn(work(), options);
  }

  std::string strace_;
};

#define REQUIRE_STRACE() \
  if (!haveStrace()) GTEST_SKIP() << "needs strace (Debian package strace), not installed"

// The index of the first line at or after from that starts with call and
// holds every one of parts, or -1.
int findCall(const std::vector<std::string>& lines, const std::string& call,
             const std::vector<std::string>& parts = {}, int from = 0) {
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    if (!line.starts_with(call + "(")) continue;
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) return i;
  }
  return -1;
}

// What a traced call returned, and its first argument.
std::string returned(const std::string& line) { return line.substr(line.rfind("= ") + 2); }
std::string firstArgument(const std::string& line) {
  std::size_t open = line.find('(');
  return line.substr(open + 1, line.find(',', open) - open - 1);
}

TEST_F(KernelTest, ThePageIsOnDiskBeforeTheRenameAndTheRenameAfterIt) {
  REQUIRE_STRACE();
  writeFile(work() / "A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), "old");
  RunResult outcome = traced({"-o", trace().string(), "-e",
                              "trace=openat,write,fsync,close,linkat,renameat,renameat2,rename"},
                             {"1", "1", "5", "5"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(readFile(pagePath()), page(row("A.TXT", marks("."), "5")));
  std::vector<std::string> lines = linesOf(trace());
  int created = findCall(lines, "openat", {"O_TMPFILE"});
  if (created < 0) {
    created = findCall(
        lines, "openat",
        {"\"" + std::string(kTemporaryPrefix), std::string(kTemporarySuffix) + "\"", "O_CREAT"});
  }
  ASSERT_GE(created, 0) << "no temporary file was created";
  std::string fd = returned(lines[static_cast<std::size_t>(created)]);
  int written = findCall(lines, "write", {"write(" + fd + ","}, created);
  int flushed = findCall(lines, "fsync", {"fsync(" + fd + ")", "= 0"}, written);
  int renamed = findCall(lines, "renameat", {"\"index.htm\""}, created);
  ASSERT_GE(written, 0);
  ASSERT_GE(renamed, 0);
  EXPECT_GE(flushed, 0) << "the page was never flushed";
  EXPECT_LT(flushed, renamed) << "the page was flushed after it replaced the old one";
  std::string folder = firstArgument(lines[static_cast<std::size_t>(renamed)]);
  EXPECT_GE(findCall(lines, "fsync", {"fsync(" + folder + ")"}, renamed), 0)
      << "the folder was not flushed after the rename";
}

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
    writeFile(contest_.root / "db.dat", directoryRecord("ANN", "Ann", "ann@example.org") +
                                            directoryRecord("cy", "Cy", "cy@example.org"));
    writeFile(work() / "ANN.TXT", "1 0 0\r\n1 0 0\r\n0 0 -1\r\n");
    writeFile(work() / "BEN.TXT", "0 0 0\n1 0 0\n1 0 0\n");
    writeFile(work() / "CY.txt", "1 0 0\r1 0 0\r1 0 0\r");
    resetPage();
  }
  void resetPage() {
    fs::remove(pagePath());
    writeFile(pagePath(), kOldPage);
    fs::permissions(pagePath(), static_cast<fs::perms>(0640));
  }

  const std::vector<std::string> kArguments = {"3", "1", "5", "10"};
  const std::vector<std::string> kFiles = {"ANN.TXT", "BEN.TXT", "CY.txt", "index.htm"};
};

std::string cell(const char* name, const char* email) {
  return std::string("<a href='mailto:") + email + "'>" + name + "</a>";
}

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

std::string stopLinePrefix(int status) {
  std::string number = std::to_string(status);
  number.insert(0, 3 - number.size(), '0');
  return "Runtime error " + number + " at 000";
}

TEST_F(SystemCallSweepTest, EveryFailingCallAndEveryBreakKeepsThePromises) {
  REQUIRE_STRACE();
  const std::string complete = page(row(cell("Cy", "cy@example.org"), marks("..."), "25") +
                                    row("BEN.TXT", marks("F.."), "20") +
                                    row(cell("Ann", "ann@example.org"), marks("..T"), "15"));
  const std::string withoutDirectory =
      page(row("CY.txt", marks("..."), "25") + row("BEN.TXT", marks("F.."), "20") +
           row("ANN.TXT", marks("..T"), "15"));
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
        EXPECT_TRUE(outcome.output.starts_with(stopLinePrefix(outcome.status)) &&
                    outcome.output.ends_with(".\r\n"))
            << outcome.output;
        // Only the flush of the folder comes after the rename, with the new page in place.
        EXPECT_EQ(text, afterRename ? complete : kOldPage);
      }
      EXPECT_EQ(modeOf(pagePath()), 0640u);
      EXPECT_EQ(listDirectory(work()), kFiles) << "a temporary file was left behind";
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
      {"a directory read that fails as if the folder were gone", "getdents64", "rt_sigprocmask",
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
    EXPECT_EQ(listDirectory(work()), kFiles) << c.label;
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
      EXPECT_EQ(listDirectory(contest_.root),
                (std::vector<std::string>{"db.dat", "trace", "work"}));
    }
  }
  RunResult checked =
      traced({"-o", "/dev/null", "-e", "trace=openat", "-e", "inject=openat:signal=SIGTERM:when=3"},
             kArguments, SCOREBOARD_CHECK_BINARY);
  EXPECT_EQ(checked.status, 255);
  EXPECT_EQ(checked.output, "");
}

TEST_F(SystemCallSweepTest, AKilledRunLeavesNoTemporaryFile) {
  REQUIRE_STRACE();
  // The page's flush is the run's first; SIGKILL cannot be handled.
  RunResult outcome =
      traced({"-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:signal=SIGKILL:when=1"},
             kArguments);
  EXPECT_EQ(outcome.status, -1) << "the run was not killed";
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_EQ(listDirectory(work()), kFiles);
}

TEST_F(KernelTest, AFileSizeLimitStopsTheRunAsAFullDiskDoes) {
  writeFile(work() / "A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  RunOptions options;
  options.fileSizeLimit = 512;  // the page has 1,306 bytes
  RunResult outcome = runProgramIn(work(), options);
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.output, "Runtime error 101 at 0007:0000.\r\n");
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_EQ(listDirectory(work()), (std::vector<std::string>{"A.TXT", "index.htm"}));
}

TEST_F(KernelTest, AStopWhoseOutputNobodyReadsKeepsItsStatus) {
  writeFile(work() / "A.TXT", "x\r\n");
  RunOptions options;
  options.closedOutput = true;
  EXPECT_EQ(runProgramIn(work(), options).status, 106);
}

TEST_F(KernelTest, SpecialFilesNamedLikeResultFilesAreRefusedWithoutBeingOpened) {
  std::vector<std::string> names;
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = (work() / "SOCKET.TXT").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  names.push_back("SOCKET.TXT");
  fs::create_symlink("/dev/tty", work() / "TTY.TXT");
  names.push_back("TTY.TXT");
  // A character device that no driver serves, where the test may make one.
  if (mknod((work() / "DEVICE.TXT").c_str(), S_IFCHR | 0644, makedev(4095, 0)) == 0)
    names.push_back("DEVICE.TXT");
  for (const std::string& name : names) {
    for (const std::string& other : names) {
      if (other != name) fs::rename(work() / other, contest_.root / other);
    }
    RunResult outcome = run();
    EXPECT_EQ(outcome.status, 5) << name;
    EXPECT_EQ(outcome.output, "Runtime error 005 at 0005:0001.\r\n") << name;
    for (const std::string& other : names) {
      if (other != name) fs::rename(contest_.root / other, work() / other);
    }
  }
  close(listener);
}

TEST_F(KernelTest, AWorkingDirectoryDeeperThanAPathCanNameIsNoObstacle) {
  writeFile(contest_.root / "db.dat", directoryRecord("A", "Ann", "ann@example.org"));
  // Folders whose whole path is far longer than PATH_MAX, made one step at a time.
  int folder = open(work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string step(200, 'd');
  for (int depth = 0; depth < 30; ++depth) {
    ASSERT_EQ(mkdirat(folder, step.c_str(), 0755), 0);
    int deeper = openat(folder, step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    folder = deeper;
  }
  int result = openat(folder, "A.TXT", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(write(result, "1 0 0\r\n", 7), 7);
  close(result);
  int upper = openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int record = openat(upper, "db.dat", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  std::string bytes = directoryRecord("A", "Ann", "ann@example.org");
  ASSERT_EQ(write(record, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(record);
  close(upper);
  RunOptions options;
  options.arguments = {"1", "1", "5", "5"};
  options.directoryFd = folder;
  RunResult outcome = runProgramIn(work(), options);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  int page = openat(folder, "index.htm", O_RDONLY | O_CLOEXEC);
  char text[4096];
  ssize_t length = page < 0 ? -1 : read(page, text, sizeof text);
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)),
            expected_page::page(row("<a href='mailto:ann@example.org'>Ann</a>", marks("."), "5")));
  close(page);
  close(folder);
}

TEST_F(KernelTest, AHoleInASparseResultFileIsSkippedNotRead) {
  writeFile(work() / "A.TXT", "1 0 0\r\n");
  // A terabyte of hole: read byte by byte, it would take most of an hour.
  fs::resize_file(work() / "A.TXT", uint64_t{1} << 40);
  RunResult outcome = run({"3", "3", "5", "5"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(readFile(pagePath()), page(row("A.TXT", marks(".FF"), "5")));
}

}  // namespace
