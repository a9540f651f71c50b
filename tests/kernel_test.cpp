// What the built tool asks of the real kernel, seen through strace: the
// system calls a run makes, and what it does when each of them fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/expected_page.h"
#include "testing/run_binary.h"

namespace fs = std::filesystem;
using expected_page::marks;
using expected_page::page;
using expected_page::row;

namespace {

std::vector<std::string> linesOf(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strace_ = findOrInstallTool("strace", "strace");
    if (strace_.empty()) GTEST_SKIP() << "needs strace (Debian package strace), not installed";
    contest_ = makeContest();
  }
  void TearDown() override {
    if (!contest_.root.empty()) removeContest(contest_);
  }

  fs::path work() const { return contest_.work(); }

  // Runs the tool under strace with the given strace options; the trace goes
  // to a file beside the working directory.
  RunResult traced(const std::vector<std::string>& straceOptions,
                   const std::vector<std::string>& arguments = {}) {
    RunOptions options;
    options.binary = strace_;
    // LeakSanitizer cannot work under ptrace; the sanitizer build turns it off here.
    options.arguments = {"-o", trace().string(), "-E", "ASAN_OPTIONS=detect_leaks=0"};
    options.arguments.insert(options.arguments.end(), straceOptions.begin(), straceOptions.end());
    options.arguments.push_back(SCOREBOARD_BINARY);
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return runProgramIn(work(), options);
  }
  fs::path trace() const { return contest_.root / "trace"; }

  std::string strace_;
  Contest contest_;
};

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

// The descriptor a traced call returned.
std::string returnedDescriptor(const std::string& line) {
  return line.substr(line.rfind("= ") + 2);
}

TEST_F(KernelTest, TheNewPageIsOnDiskBeforeItTakesTheOldOnesPlace) {
  writeFile(work() / "A.TXT", "1 0 0\r\n");
  writeFile(work() / "index.htm", "old");
  RunResult outcome = traced({"-e", "trace=openat,write,fsync,close,renameat,renameat2,rename"},
                             {"1", "1", "5", "5"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(readFile(work() / "index.htm"), page(row("A.TXT", marks("."), "5")));
  std::vector<std::string> lines = linesOf(trace());
  int created = findCall(lines, "openat", {"\".scoreboard-", ".tmp\"", "O_CREAT"});
  ASSERT_GE(created, 0) << "no temporary file was created";
  std::string fd = returnedDescriptor(lines[static_cast<std::size_t>(created)]);
  int written = findCall(lines, "write", {"write(" + fd + ","}, created);
  int flushed = findCall(lines, "fsync", {"fsync(" + fd + ")", "= 0"}, written);
  int renamed = findCall(lines, "renameat", {"\"index.htm\""}, created);
  ASSERT_GE(written, 0);
  ASSERT_GE(renamed, 0);
  EXPECT_GE(flushed, 0) << "the page was never flushed";
  EXPECT_LT(flushed, renamed) << "the page was flushed after it replaced the old one";
}

}  // namespace
