#pragma once

#include <vector>

#include "results/participant.h"

// The table's positions in the order an exchange sort on table positions
// leaves them: for i = 1 to count, for j = i + 1 to count, exchange entries
// i and j when the total at i is less than the total at j. The first is
// the position of the entry that ends at place 1. Equal totals end up
// exactly where that leaves them from the scan order: readers of earlier
// pages have seen that order, so no other tie-break may change it. The
// loop's own cost grows with the square of the entries; this grows with the
// entries times their distinct totals, of which scoring gives at most 121.
std::vector<int> rankedOrder(const ParticipantTable& table);

// Puts the table itself in that order, moving each record once.
void rankParticipants(ParticipantTable& table);

// Calls tie(first, last) for each run of equal totals of count ranked ones,
// highest first, first to last being their indices from 0: the groups that
// share a place, and so a place's award. totalAt(i) is the i-th total.
template <typename TotalAt, typename Tie>
void forEachTie(int count, TotalAt totalAt, Tie tie) {
  for (int first = 0; first < count;) {
    int last = first;
    while (last + 1 < count && totalAt(last + 1) == totalAt(first)) ++last;
    tie(first, last);
    first = last + 1;
  }
}

// The place of each of count ranked totals, by index from 0: 1 + the
// number of higher totals, so that a tie shares one: 1, 2, 2, 4.
template <typename TotalAt>
std::vector<int> placesOf(int count, TotalAt totalAt) {
  std::vector<int> places(static_cast<std::size_t>(count));
  forEachTie(count, totalAt, [&](int first, int last) {
    for (int i = first; i <= last; ++i) places[static_cast<std::size_t>(i)] = first + 1;
  });
  return places;
}
