/*
 * Runs a program as a child process under chosen conditions and gathers its output, errors and
 * exit status. The parent makes a pipe and a temporary file, forks, and drains the pipe until it
 * closes or a deadline passes; only then does it reap the child and read the errors. The child
 * sets up its identity, folder, streams, signals and limits, in an order that matters, and then
 * execs. The other helpers look up tools and accounts and fill in expected words.
 */
#include "test_support/run_binary.h"

#include <dirent.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string findOrInstallTool(const std::string& command, const std::string& package) {
  // The project's one way to find or install a command, which fails under CI rather than skip.
  std::string lookUp = std::string(SCOREBOARD_SOURCE_DIR "/dev/need-package --path ")
                           .append(command + " " + package);
  FILE* pipe = popen(lookUp.c_str(), "r");
  if (pipe == nullptr) return {};
  char path[4096] = {};
  if (std::fgets(path, sizeof path, pipe) == nullptr) path[0] = '\0';
  int status = pclose(pipe);
  // Status 77 is the one failure that lets the caller skip; every other failure aborts the test
  // program below.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return {};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s cannot be installed, which fails under CI\n", command.c_str());
    std::abort();
  }
  std::string found = path;
  if (!found.empty() && found.back() == '\n') found.pop_back();
  return found;
}

// Only root can switch to another user, so any other caller gets false. *account is written only
// on success, and an entry with uid 0 is refused because it would keep root's rights.
bool findUnprivilegedAccount(Account* account) {
  if (geteuid() != 0) return false;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) return false;
  *account = {static_cast<int>(nobody->pw_uid), static_cast<int>(nobody->pw_gid)};
  return true;
}

namespace {

// A limit on the resource for the tool, when not -1; false when it cannot be set.
bool limit(int resource, long value) {
  if (value == -1) return true;
  // Soft and hard limit are set alike, so an unprivileged tool cannot raise its own limit again.
  rlimit both = {static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  return setrlimit(resource, &both) == 0;
}

// Runs in the forked child and never returns. Failures leave through _exit, which neither flushes
// the stdio buffers copied from the parent nor runs its exit handlers: 126 for a failed setup
// step, 127 when the folder or the program cannot be used.
[[noreturn]] void execTool(const std::filesystem::path& dir, const RunOptions& options,
                           int outputFd, int errorFd) {
  // Groups go before the user: once setuid has given up root, the process may no longer change
  // them.
  if (options.gid != -1 &&
      (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.gid)) != 0))
    _exit(126);
  if (options.uid != -1 && setuid(static_cast<uid_t>(options.uid)) != 0) _exit(126);
  if (options.folderFd != -1 ? fchdir(options.folderFd) != 0 : chdir(dir.c_str()) != 0) _exit(127);
  if (options.closedOutput) {
    int unread[2];
    if (pipe(unread) != 0) _exit(126);
    // With its only read end closed, a write to this pipe raises SIGPIPE, or fails with EPIPE
    // where that is ignored.
    close(unread[0]);
    outputFd = unread[1];
  }
  dup2(outputFd, STDOUT_FILENO);
  dup2(errorFd, STDERR_FILENO);
  if (options.ignoredSignal != 0) signal(options.ignoredSignal, SIG_IGN);
  // Both the blocked mask and a pending signal survive execv, so raise only leaves the signal
  // waiting for the new program.
  if (options.pendingSignal != 0) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, options.pendingSignal);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    raise(options.pendingSignal);
  }
  const char* binary = options.binary.empty() ? SCOREBOARD_BINARY : options.binary.c_str();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary));
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  // Last, as this process's own memory is already beyond what a limit on memory leaves.
  if (!limit(RLIMIT_FSIZE, options.fileSizeLimit) || !limit(RLIMIT_DATA, options.dataLimit) ||
      !limit(RLIMIT_AS, options.addressSpaceLimit))
    _exit(126);
  execv(binary, argv.data());
  _exit(127);
}

// Collects output until every write end of the pipe is closed. The deadline covers the whole run,
// not each read, so a child that keeps printing is stopped too. Only an unplanned kill adds the
// marker to the output.
std::string readUntilClosed(int fd, pid_t child, long killAfterMicroseconds) {
  std::string output;
  auto start = std::chrono::steady_clock::now();
  bool planned = killAfterMicroseconds > 0;
  auto deadline = planned ? start + std::chrono::microseconds(killAfterMicroseconds)
                          : start + std::chrono::seconds(10);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    // Splits microseconds into seconds and nanoseconds: 2500000 becomes 2 s and 500000000 ns.
    timespec wait = {static_cast<time_t>(left.count() / 1000000),
                     static_cast<long>(left.count() % 1000000) * 1000};
    pollfd ready = {fd, POLLIN, 0};
    if (left.count() <= 0 || ppoll(&ready, 1, &wait, nullptr) == 0) {
      kill(child, SIGKILL);
      return planned ? output : output + "<killed: the run hung>";
    }
    char buffer[4096];
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return output;
    output.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

RunResult runProgramIn(const std::filesystem::path& dir, const RunOptions& options) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  // Standard error goes to a file, so that neither stream can block the other.
  FILE* errors = std::tmpfile();
  if (errors == nullptr) throw std::runtime_error("tmpfile failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(pipeFds[0]);
    execTool(dir, options, pipeFds[1], fileno(errors));
  }
  // The parent must drop its own write end, or the read would never see the end of the output.
  close(pipeFds[1]);
  RunResult result{-1, readUntilClosed(pipeFds[0], child, options.killAfterMicroseconds), ""};
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal, as after SIGKILL, keeps the -1 set above.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  // The child wrote through the same open file and so moved the shared offset; reading has to
  // start over from the beginning.
  std::rewind(errors);
  for (int c; (c = std::fgetc(errors)) != EOF;) result.errors += static_cast<char>(c);
  std::fclose(errors);
  return result;
}

// Goes by the effective user, and gives the bare number, such as "1000", when the account has no
// entry.
std::string runningUserName() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : std::to_string(geteuid());
}

// The search resumes after the inserted value, so a value that contains the placeholder is not
// expanded again: "a@b" with "@" replaced by "@@" gives "a@@b". The placeholder must not be empty,
// as that matches everywhere.
std::string filledIn(std::string text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}
