/*
 * Checks the command line reader through its results: the two spellings of --awards, and the exact
 * words of the messages for a missing value, a stray argument and options that exclude each other.
 */
#include "programs/scoreboard-standings/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the program's name first, as argv[0], so that a test lists only the arguments. The vector
// is a copy, so the caller's list stays as it was.
StandingsOptions read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "scoreboard-standings");
  return readStandingsOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(StandingsOptionsTest, TheAwardsComeAfterAnEqualsSignOrAsTheNextArgument) {
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{"--awards=2,4,6", "--chart"}, {"--awards", "2,4,6", "--chart"}}) {
    StandingsOptions options = read(arguments);
    EXPECT_EQ(std::string(view(options.usageError)), "") << arguments[0];
    EXPECT_EQ(options.awards.kind, AwardRule::kCounts) << arguments[0];
    // One number checks all three counts and their order: 2 + 10 * 4 + 100 * 6 = 642.
    EXPECT_EQ(options.awards.gold + 10 * options.awards.silver + 100 * options.awards.bronze, 642)
        << arguments[0];
    EXPECT_TRUE(options.chart) << arguments[0];
  }
  EXPECT_EQ(read({"--awards", "fractions"}).awards.kind, AwardRule::kFractions);
  EXPECT_EQ(std::string(view(read({"--chart", "--awards"}).usageError)),
            "--awards takes G,S,B (three counts from 0 to 32767) or fractions, and nothing "
            "follows it");
  EXPECT_EQ(std::string(view(read({"--pages", "apples"}).usageError)),
            "unexpected argument 'apples' (a part's arguments go into contest.tsv)");
  EXPECT_EQ(std::string(view(read({"--list", "--pages"}).usageError)),
            "--list writes nothing, so it takes no --pages");
}

}  // namespace
