#pragma once

// The built tools against the real kernel, and under strace: the fixture
// and the reading of a trace that the kernel's tests share.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/contest_test.h"
#include "test_support/run_binary.h"

// The lines of a file, such as strace's trace.
std::vector<std::string> linesOf(const std::filesystem::path& path);

class KernelTest : public ContestTest {
 protected:
  std::filesystem::path trace() const { return contest_.root / "trace"; }

  // strace, or a skip of the test when it cannot be had.
  bool haveStrace();

  // Runs a tool (scoreboard unless told) under strace with the given strace
  // options, and with a signal ignored across the exec, as nohup leaves SIGHUP.
  RunResult traced(const std::vector<std::string>& straceOptions,
                   const std::vector<std::string>& arguments = {},
                   const std::string& tool = SCOREBOARD_BINARY, int ignoredSignal = 0);

  RunResult run(const std::vector<std::string>& arguments = {});

  std::string strace_;
};

#define REQUIRE_STRACE() \
  if (!haveStrace()) GTEST_SKIP() << "needs strace (Debian package strace), not installed"

// The index of the first line at or after from that starts with call and
// holds every one of parts, or -1.
int findCall(const std::vector<std::string>& lines, const std::string& call,
             const std::vector<std::string>& parts = {}, int from = 0);

// What a traced call returned, and its first argument.
std::string returned(const std::string& line);
std::string firstArgument(const std::string& line);
