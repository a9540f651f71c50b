#include "report/ranking.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The entries' totals as classes, numbered from the greatest total, and
// the positions of each class in rising order: class c's are
// positions[start[c]] to positions[start[c + 1] - 1].
struct Classes {
  std::vector<int> start;
  std::unique_ptr<int[]> positions;
};

Classes classify(const ParticipantTable& table) {
  const int count = table.count;
  // Open addressing on the totals, at least twice as many slots as totals,
  // and from the start enough for the 121 that scoring can give.
  constexpr std::size_t kFirstSlots = 256;
  std::vector<int32_t> keys(kFirstSlots);
  std::vector<int> numbers(kFirstSlots, 0);  // by first appearance, from 1; 0 for a free slot
  std::vector<int32_t> totals;
  std::vector<int> sizes;
  totals.reserve(kFirstSlots / 2);
  sizes.reserve(kFirstSlots / 2);
  std::unique_ptr<int[]> numberOf(new int[static_cast<std::size_t>(count) + 1]);
  auto slotOf = [&](int32_t total) {
    std::size_t mask = keys.size() - 1;
    std::size_t slot = (static_cast<uint32_t>(total) * 0x9E3779B1u) & mask;
    while (numbers[slot] != 0 && keys[slot] != total) slot = (slot + 1) & mask;
    return slot;
  };
  for (int p = 1; p <= count; ++p) {
    int32_t total = table.entries[p].total;
    std::size_t slot = slotOf(total);
    if (numbers[slot] == 0) {
      totals.push_back(total);
      sizes.push_back(0);
      if (2 * totals.size() > keys.size()) {
        keys.assign(keys.size() * 2, 0);
        numbers.assign(numbers.size() * 2, 0);
        for (std::size_t t = 0; t < totals.size(); ++t) {
          std::size_t free = slotOf(totals[t]);
          keys[free] = totals[t];
          numbers[free] = static_cast<int>(t) + 1;
        }
        slot = slotOf(total);
      } else {
        keys[slot] = total;
        numbers[slot] = static_cast<int>(totals.size());
      }
    }
    int number = numbers[slot] - 1;
    numberOf[p] = number;
    ++sizes[static_cast<std::size_t>(number)];
  }
  // The classes from the greatest total down, each one's positions after
  // those of the greater ones.
  std::vector<int> byValue(totals.size());
  for (std::size_t t = 0; t < totals.size(); ++t) byValue[t] = static_cast<int>(t);
  std::sort(byValue.begin(), byValue.end(), [&](int a, int b) { return totals[a] > totals[b]; });
  Classes classes{std::vector<int>(totals.size() + 1, 0),
                  std::unique_ptr<int[]>(new int[static_cast<std::size_t>(count)])};
  std::vector<int> filled(totals.size());
  for (std::size_t c = 0; c < byValue.size(); ++c) {
    filled[static_cast<std::size_t>(byValue[c])] = classes.start[c];
    classes.start[c + 1] = classes.start[c] + sizes[static_cast<std::size_t>(byValue[c])];
  }
  for (int p = 1; p <= count; ++p) classes.positions[filled[numberOf[p]]++] = p;
  return classes;
}

// Copies count values forward, to after from, where what it reads may have
// been written by the copy itself; eight at a time when they lie far
// enough apart, which may write up to seven values past the end.
void copyForward(int* to, const int* from, std::size_t count) {
  if (to - from >= 8) {
    for (std::size_t done = 0; done < count; done += 8) std::memcpy(to + done, from + done, 32);
    return;
  }
  for (std::size_t done = 0; done < count; ++done) to[done] = from[done];
}

// The positions in the order the exchange sort leaves them, in time that
// grows with the entries times the totals, not with the entries squared.
//
// Pass i of the sort carries the entry at i to the first later entry of a
// greater total, that one to the first after it of a greater total still,
// and so on; the last, the first entry of the greatest total left, comes to
// i. Take the places held by entries of at least some total: the first of
// the chain among them is the first of those places, every link among them
// moves to the place of the next, which is among them too, and the last
// leaves them for i. So each pass takes exactly the first of those places
// away, and after k passes they are the places they were at the start but
// the first k. For one total, with the places of greater totals as B and
// its own as C (each in rising order), its entries therefore move like
// this: the k-th place of B and C together, when it holds one of them,
// passes its entry to the k-th place of B, and from the size of B on,
// passes are the total's turn on the page. An entry on a place of C is
// there from the start; one on the k-th place of B came from the k-th place
// of both, earlier in the same walk. One walk over the places from the
// first of C on finds every entry.
std::vector<int> exchangeOrder(const ParticipantTable& table) {
  const std::size_t count = static_cast<std::size_t>(table.count);
  Classes classes = classify(table);
  std::vector<int> order(count + 1);  // order[i] is the position that ends at i
  int* turn = order.data() + 1;
  // B, then B and C together, in rising order, each ended by a place past
  // every other, and the entry of each place walked: written before read,
  // with room for copyForward's overrun.
  std::unique_ptr<int[]> places(new int[2 * count + 2]);
  std::unique_ptr<int[]> entries(new int[count + 8]);
  int* greater = places.get();
  int* merged = places.get() + count + 1;
  std::size_t greaterCount = 0;
  greater[0] = INT_MAX;
  for (std::size_t c = 0; c + 1 < classes.start.size(); ++c) {
    const int* own = classes.positions.get() + classes.start[c];
    const int* ownEnd = classes.positions.get() + classes.start[c + 1];
    const std::size_t owned = static_cast<std::size_t>(ownEnd - own);
    // Places of B before the first of C hold none of this total's entries.
    const int* b = std::lower_bound(greater, greater + greaterCount, own[0]);
    const int* bEnd = greater + greaterCount;
    const std::size_t before = static_cast<std::size_t>(b - greater);
    std::memcpy(merged, greater, before * sizeof *greater);
    int* to = merged + before;
    int* entry = entries.get();
    const int* passed = entries.get();  // the entry the next place of B receives
    while (own < ownEnd) {
      const int place = *own++;
      const int* run = b;
      while (*b < place) *to++ = *b++;
      copyForward(entry, passed, static_cast<std::size_t>(b - run));
      entry += b - run;
      passed += b - run;
      *to++ = place;
      *entry++ = place;
    }
    // Past the last place of C, every place is one of B.
    std::memcpy(to, b, static_cast<std::size_t>(bEnd - b + 1) * sizeof *b);
    copyForward(entry, passed, static_cast<std::size_t>(bEnd - b));
    // The total's turn: the walk's places from the size of B on.
    std::memcpy(turn, entries.get() + (greaterCount - before), owned * sizeof *turn);
    turn += owned;
    greaterCount += owned;
    std::swap(greater, merged);
  }
  return order;
}

// Puts entry order[i] at position i for every i, moving each record once
// and whole, through one spare record per cycle of the permutation; a
// position placed is marked 0 in order.
void moveEntries(ParticipantTable& table, std::vector<int>& order) {
  for (int start = 1; start <= table.count; ++start) {
    if (order[start] == 0) continue;
    Participant spare = table.entries[start];
    int to = start;
    for (int from = order[to]; from != start; from = order[to]) {
      table.entries[to] = table.entries[from];
      order[to] = 0;
      to = from;
    }
    table.entries[to] = spare;
    order[to] = 0;
  }
}

}  // namespace

void rankParticipants(ParticipantTable& table) {
  if (table.count < 2) return;
  std::vector<int> order = exchangeOrder(table);
  moveEntries(table, order);
}
