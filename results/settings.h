#pragma once

#include <cstdint>

// What a run reads and scores: the scan reads testCount tests of every
// result file and adds the points; the page shows testCount marks.
struct Settings {
  int16_t testCount;
  int16_t firstTierLast;     // the last test of the first tier
  int16_t firstTierPoints;   // for each passed test 1 to firstTierLast
  int16_t secondTierPoints;  // for each passed test above it
};

constexpr Settings kDefaultSettings = {20, 10, 5, 10};

// What passing the test gives, by its tier.
constexpr int32_t testPoints(const Settings& settings, int test) {
  return test <= settings.firstTierLast ? settings.firstTierPoints : settings.secondTierPoints;
}
