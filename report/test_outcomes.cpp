#include "report/test_outcomes.h"

#include "report/page.h"

namespace {

TestEnding endingOf(const TestResult& result) {
  switch (markLetter(result)) {
    case '.':
      return kPassed;
    case 'T':
      return kTimeLimit;
    case 'F':
      return kNoOutputFile;
    case 'O':
      return kNotOptimal;
    default:
      return kOtherCode;
  }
}

}  // namespace

std::vector<TestOutcomes> countOutcomes(const ParticipantTable& table, const Settings& settings) {
  int tests = settings.testCount < kMaxTests ? settings.testCount : kMaxTests;
  std::vector<TestOutcomes> outcomes(static_cast<std::size_t>(tests > 0 ? tests : 0));
  for (int test = 1; test <= tests; ++test) {
    TestOutcomes& outcome = outcomes[static_cast<std::size_t>(test - 1)];
    outcome.points = testPoints(settings, test);
    for (int entry = 1; entry <= table.count; ++entry)
      ++outcome.endings[endingOf(table.entries[static_cast<std::size_t>(entry)].results[test])];
  }
  return outcomes;
}
