// Times commands side by side: ROUNDS rounds after two that are not
// counted, each running every command once in turn, so that all of them
// meet the machine in the same state. Each interval runs from the spawn to
// the end of the wait, read from the clock in this process, so that no
// other process's start falls inside one. Beside it, the processor time the
// command took, user and system, as the kernel counts it, which a wait for
// the disk or for another process's turn does not lengthen. Prints, per
// command, the minima and the medians in microseconds, "MIN MEDIAN CPU-MIN
// CPU-MEDIAN" on a line of its own. A command of several, joined by "&&",
// runs them one after another and counts the sum of their times, as of
// separate runs; a command that starts with --in=FOLDER runs in FOLDER.
//
//   bench_timer ROUNDS COMMAND [ARGUMENT...] [:: COMMAND [ARGUMENT...]]...

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

struct Times {
  double wall;
  double processor;
};

double microseconds(const timeval& time) { return 1e6 * time.tv_sec + time.tv_usec; }

constexpr std::string_view kIn = "--in=";

// One run of the command, its output and words to /dev/null; its times in microseconds.
Times timeOnce(std::vector<char*>& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char** words = command.data();
  if (std::string_view(words[0]).starts_with(kIn))
    posix_spawn_file_actions_addchdir_np(&actions, *words++ + kIn.size());
  auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawnp(&child, words[0], &actions, nullptr, words, environ) != 0) {
    std::fprintf(stderr, "bench_timer: cannot run %s\n", words[0]);
    std::exit(1);
  }
  int status;
  rusage usage;
  wait4(child, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return {std::chrono::duration<double, std::micro>(end - start).count(),
          microseconds(usage.ru_utime) + microseconds(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: bench_timer ROUNDS COMMAND [ARGUMENT...] [:: COMMAND...]...\n");
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  // Each timed entry, of one or more commands.
  std::vector<std::vector<std::vector<char*>>> commands(1, std::vector<std::vector<char*>>(1));
  for (int i = 2; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "::") {
      commands.emplace_back(1);
    } else if (word == "&&") {
      commands.back().emplace_back();
    } else {
      commands.back().back().push_back(argv[i]);
    }
  }
  for (auto& entry : commands) {
    for (auto& command : entry) command.push_back(nullptr);
  }
  std::vector<std::vector<double>> walls(commands.size());
  std::vector<std::vector<double>> processors(commands.size());
  for (int round = -2; round < rounds; ++round) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      Times times{0, 0};
      for (auto& command : commands[c]) {
        Times once = timeOnce(command);
        times.wall += once.wall;
        times.processor += once.processor;
      }
      if (round < 0) continue;
      walls[c].push_back(times.wall);
      processors[c].push_back(times.processor);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::sort(walls[c].begin(), walls[c].end());
    std::sort(processors[c].begin(), processors[c].end());
    std::printf("%.0f %.0f %.0f %.0f\n", walls[c].front(), walls[c][walls[c].size() / 2],
                processors[c].front(), processors[c][processors[c].size() / 2]);
  }
  return 0;
}
