#include "report/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

struct Case {
  const char* label;
  Entries scanOrder;
  Entries ranked;
};

const Case kCases[] = {
    {"no participants", {}, {}},
    {"one participant", {{"A", 5}}, {{"A", 5}}},
    {"a higher total carries A past B",
     {{"A", 5}, {"B", 5}, {"C", 7}},
     {{"C", 7}, {"B", 5}, {"A", 5}}},
    {"already ranked with a tie", {{"A", 7}, {"B", 5}, {"C", 5}}, {{"A", 7}, {"B", 5}, {"C", 5}}},
    {"negative totals below zero",
     {{"A", -5}, {"B", 0}, {"C", -3}, {"D", 2}},
     {{"D", 2}, {"B", 0}, {"C", -3}, {"A", -5}}},
    {"all equal stay in scan order",
     {{"A", 4}, {"B", 4}, {"C", 4}, {"D", 4}},
     {{"A", 4}, {"B", 4}, {"C", 4}, {"D", 4}}},
    {"two tied pairs",
     {{"A", 1}, {"B", 1}, {"C", 2}, {"D", 2}},
     {{"C", 2}, {"D", 2}, {"A", 1}, {"B", 1}}},
    {"extreme totals", {{"A", INT32_MIN}, {"B", INT32_MAX}}, {{"B", INT32_MAX}, {"A", INT32_MIN}}},
};

ParticipantTable table;

TEST(RankParticipantsTest, OrdersByFallingTotalAsTheExchangeSortLeavesTies) {
  for (const Case& c : kCases) {
    resizeTable(table, static_cast<int>(c.scanOrder.size()));
    for (std::size_t i = 0; i < c.scanOrder.size(); ++i) {
      Participant& p = table.entries[i + 1];
      p = Participant{};
      assign(p.fileName, c.scanOrder[i].first);
      p.total = c.scanOrder[i].second;
      p.results[1].value = static_cast<int32_t>(i);  // travels with its entry
    }
    rankParticipants(table);
    Entries ranked;
    for (int i = 1; i <= table.count; ++i) {
      const Participant& p = table.entries[i];
      ranked.emplace_back(std::string(view(p.fileName)), p.total);
      EXPECT_EQ(c.scanOrder[static_cast<std::size_t>(p.results[1].value)].first, view(p.fileName))
          << c.label;
    }
    EXPECT_EQ(ranked, c.ranked) << c.label;
  }
}

}  // namespace
