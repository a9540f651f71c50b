#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/run_binary.h"

// A test of the built tools on a contest of its own, made fresh for each test.
class ContestTest : public ::testing::Test {
 public:
  void SetUp() override { contest_ = makeContest(); }
  void TearDown() override { removeContest(contest_); }

  std::filesystem::path work() const { return contest_.work(); }
  std::filesystem::path pagePath() const { return work() / "index.htm"; }

 protected:
  Contest contest_;
};
