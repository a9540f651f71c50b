// The built tool against the real kernel: the cases that only a real file
// system, real signals and real limits can show.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replacement.h"
#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "tests/kernel_fixture.h"

namespace fs = std::filesystem;
using expected_page::kOldPage;
using expected_page::marks;
using expected_page::page;
using expected_page::row;

namespace {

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

TEST_F(KernelTest, AFileSizeLimitStopsTheRunAsAFullDiskDoes) {
  writeFile(work() / "A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  RunOptions options;
  options.fileSizeLimit = 512;  // the page has 1,306 bytes
  RunResult outcome = runProgramIn(work(), options);
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.output, "Runtime error 101 at 0007:0000.\r\n");
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_EQ(listFolder(work()), (std::vector<std::string>{"A.TXT", "index.htm"}));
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

TEST_F(KernelTest, AWorkingFolderDeeperThanAPathCanNameIsNoObstacle) {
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
  options.folderFd = folder;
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
