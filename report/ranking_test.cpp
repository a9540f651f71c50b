#include "report/ranking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "test_support/exchange_sort.h"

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
    {"a chain of three rises",
     {{"A", 1}, {"B", 2}, {"C", 1}, {"D", 3}, {"E", 2}},
     {{"D", 3}, {"B", 2}, {"E", 2}, {"A", 1}, {"C", 1}}},
    {"extreme totals", {{"A", INT32_MIN}, {"B", INT32_MAX}}, {{"B", INT32_MAX}, {"A", INT32_MIN}}},
};

ParticipantTable table;

void fill(const std::vector<int32_t>& totals) {
  resizeTable(table, static_cast<int>(totals.size()));
  for (std::size_t i = 0; i < totals.size(); ++i) {
    Participant& p = table.entries[i + 1];
    p = Participant{};
    p.total = totals[i];
    p.position = static_cast<int16_t>(i + 1);
    p.results[1].value = static_cast<int32_t>(i);  // travels with its entry
  }
}

TEST(RankParticipantsTest, OrdersByFallingTotalAsTheExchangeSortLeavesTies) {
  for (const Case& c : kCases) {
    std::vector<int32_t> totals;
    for (const auto& entry : c.scanOrder) totals.push_back(entry.second);
    fill(totals);
    for (std::size_t i = 0; i < c.scanOrder.size(); ++i)
      assign(table.entries[i + 1].fileName, c.scanOrder[i].first);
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

// The scan positions in the order the literal loop leaves them.
std::vector<int> exchangeSorted(const std::vector<int32_t>& totals) {
  std::vector<std::pair<int32_t, int>> entries;
  for (std::size_t i = 0; i < totals.size(); ++i)
    entries.emplace_back(totals[i], static_cast<int>(i + 1));
  exchangeSort(entries, [](const std::pair<int32_t, int>& e) { return e.first; });
  std::vector<int> positions;
  for (const auto& entry : entries) positions.push_back(entry.second);
  return positions;
}

// The order a run writes the page in, which the checker's table takes too.
std::vector<int> ranked(const std::vector<int32_t>& totals) {
  fill(totals);
  std::vector<int> order = rankedOrder(table);
  rankParticipants(table);
  std::vector<int> positions;
  for (int i = 1; i <= table.count; ++i) {
    const Participant& p = table.entries[i];
    EXPECT_EQ(p.results[1].value, p.position - 1) << "a record was torn apart";
    positions.push_back(p.position);
  }
  EXPECT_EQ(order, positions) << "the table was moved to another order than the page's";
  return order;
}

// Totals of every shape the scan can give: few distinct ones, the 121 of 20
// tests in two tiers, any 32-bit ones, all equal, rising and falling.
std::vector<int32_t> shaped(int shape, int count, std::mt19937& random) {
  std::vector<int32_t> totals;
  for (int i = 0; i < count; ++i) {
    int32_t passedFirst = static_cast<int32_t>(random() % 11);
    int32_t passedSecond = static_cast<int32_t>(random() % 11);
    switch (shape) {
      case 0:
        totals.push_back(static_cast<int32_t>(random() % 3) * 5);
        break;
      case 1:
        totals.push_back(passedFirst * 1 + passedSecond * 11);
        break;
      case 2:
        totals.push_back(passedFirst * 5 + passedSecond * 10);
        break;
      case 3:
        totals.push_back(static_cast<int32_t>(random()));
        break;
      case 4:
        totals.push_back(50);
        break;
      case 5:
        totals.push_back(i * 121 / (count + 1));
        break;
      case 6:
        totals.push_back((count - i) * 121 / (count + 1));
        break;
      default:
        totals.push_back(i % 7 == 0 ? -(i % 121) : i % 121);  // saw teeth, some below zero
        break;
    }
  }
  return totals;
}

TEST(RankParticipantsTest, LeavesTheLiteralLoopsOrderForEveryShapeAndSize) {
  const char* const kShapes[] = {"three totals", "121 totals", "31 totals", "any totals",
                                 "all equal",    "rising",     "falling",   "saw teeth"};
  std::vector<int> sizes;
  for (int count = 0; count <= 130; ++count) sizes.push_back(count);
  for (int count : {255, 256, 257, 1000, 2048, 5000}) sizes.push_back(count);
  std::mt19937 random(2026);
  for (int shape = 0; shape < 8; ++shape) {
    for (int count : sizes) {
      std::vector<int32_t> totals = shaped(shape, count, random);
      ASSERT_EQ(ranked(totals), exchangeSorted(totals)) << kShapes[shape] << ", " << count;
    }
  }
}

}  // namespace
