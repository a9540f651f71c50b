// Ranks the contest of the working folder as a run does, and again by
// the exchange sort's literal loop, and says whether the two orders are the
// same: "same", or "differs at PLACE".
//
//   bench_ranking [TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS]

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/system_platform.h"
#include "report/ranking.h"
#include "results/scan.h"
#include "test_support/exchange_sort.h"

int main(int argc, char** argv) {
  Settings settings = kDefaultSettings;
  if (argc == 5) {
    int16_t* fields[] = {&settings.testCount, &settings.firstTierLast, &settings.firstTierPoints,
                         &settings.secondTierPoints};
    for (int i = 0; i < 4; ++i) *fields[i] = static_cast<int16_t>(std::atoi(argv[i + 1]));
  }
  static ParticipantTable table;
  ScanPlace place;
  if (failed(scanResults(systemPlatform(), settings, table, &place))) {
    std::fprintf(stderr, "bench_ranking: the scan stopped\n");
    return 1;
  }
  std::vector<std::pair<int32_t, int>> looped;
  for (int p = 1; p <= table.count; ++p) looped.emplace_back(table.entries[p].total, p);
  exchangeSort(looped, [](const std::pair<int32_t, int>& entry) { return entry.first; });
  std::vector<int> order = rankedOrder(table);
  for (int p = 1; p <= table.count; ++p) {
    if (order[static_cast<std::size_t>(p - 1)] != looped[static_cast<std::size_t>(p - 1)].second) {
      std::printf("differs at %d\n", p);
      return 1;
    }
  }
  std::printf("same\n");
  return 0;
}
