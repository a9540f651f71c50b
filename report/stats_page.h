#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/test_outcomes.h"

constexpr char kStatsPagePath[] = "stats.htm";
constexpr char kStatsChartPath[] = "stats.svg";

// One part's tests, as the jury's view shows them.
struct PartOutcomes {
  std::string folder;  // the part's column of the listing: empty for one folder
  std::string title;   // its heading, by titleText: none for one folder
  int participants;
  std::vector<TestOutcomes> tests;
};

// stats.htm: a page of its own, lines ended by CR LF, that shows stats.svg
// beside it and, for each part, a table of its tests: points, how many
// passed and how many ended with each other reason, the share passed (in
// whole percent rounded down, "<1%" where some passed), and a mark on the
// tests nobody passed and on those everybody passed.
std::string formatStatsPage(const std::vector<PartOutcomes>& parts);

// The same counts as tab-separated lines, after a header: part, test,
// points, passed, then one column a reason a test was not passed.
std::string listOutcomes(const std::vector<PartOutcomes>& parts);
