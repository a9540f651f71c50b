#pragma once

#include <array>
#include <vector>

#include "results/participant.h"
#include "results/settings.h"

// How a participant ended a test, as the letter of its mark on the page
// tells it (markLetter, report/page.h): passed, or not by its reason code.
enum TestEnding { kPassed, kTimeLimit, kNoOutputFile, kNotOptimal, kOtherCode, kTestEndings };

// What one test of a part came to over its participants.
struct TestOutcomes {
  int points;                             // what passing it gives
  std::array<int, kTestEndings> endings;  // how many ended it each way
};

// The tests a page shows marks for, 1 to the settings' count ([0] is test
// 1), counted over the table's participants from their marks.
std::vector<TestOutcomes> countOutcomes(const ParticipantTable& table, const Settings& settings);
