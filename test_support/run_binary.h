#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/scratch.h"

struct RunResult {
  int status;  // exit status, or -1 when the run did not exit normally
  std::string output;
  std::string errors;  // what it wrote to standard error
};

struct RunOptions {
  std::vector<std::string> arguments;  // after the program's own name
  // Delivered before the tool is ready: blocked and pending across the exec,
  // so it arrives as soon as the tool installs its handlers.
  int pendingSignal = 0;
  // Ignored across the exec, as nohup leaves SIGHUP.
  int ignoredSignal = 0;
  // Run as this user and group, with no supplementary groups, when not -1.
  int uid = -1;
  int gid = -1;
  // Defaults to the built tool.
  std::string binary;
  // A limit on the size of files the run writes (ulimit -f), in bytes, when not -1.
  long fileSizeLimit = -1;
  // Limits on the run's memory, in bytes, when not -1: its data (ulimit -d,
  // prlimit --data) and its address space (ulimit -v).
  long dataLimit = -1;
  long addressSpaceLimit = -1;
  // Standard output is a pipe that nobody reads any more.
  bool closedOutput = false;
  // The working folder as an open descriptor, for a path too long to name; -1 for dir.
  int folderFd = -1;
  // Killed with SIGKILL this many microseconds after it starts, when not 0.
  long killAfterMicroseconds = 0;
};

// The full path of command, installing its Debian package with
// dev/need-package when it is missing and the tests run as root; empty
// when it cannot be had, and the test is skipped. Under CI, where a skip
// would hide a part that did not run, the test fails instead.
std::string findOrInstallTool(const std::string& command, const std::string& package);

// An unprivileged account to run as, found when the tests run as root.
struct Account {
  int uid;
  int gid;
};
bool findUnprivilegedAccount(Account* account);

// The name of the user the tests run as, as the tools' words give it.
std::string runningUserName();

// text with every placeholder replaced by value, for expected words that
// hold what only the running test knows (a scratch folder, the user).
std::string filledIn(std::string text, std::string_view placeholder, std::string_view value);

// Runs the built scoreboard (or options.binary, such as the directory tool)
// in dir; a run that takes more than ten seconds is killed, and so is one
// that outlasts options.killAfterMicroseconds (its status is then -1).
RunResult runProgramIn(const std::filesystem::path& dir, const RunOptions& options = {});
