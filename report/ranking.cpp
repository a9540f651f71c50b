#include "report/ranking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The entries' totals as classes, numbered from the greatest total: class
// c's positions, in rising order, are positions[start[c]] to
// positions[start[c + 1] - 1], and greaterBefore beside each counts the
// entries of greater totals that the scan found before it.
struct Classes {
  std::vector<int> start;
  std::unique_ptr<int[]> positions;
  std::unique_ptr<int[]> greaterBefore;
};

Classes classify(const ParticipantTable& table) {
  const int count = table.count;
  // Open addressing on the totals, at least twice as many slots as totals,
  // and from the start enough for the 121 that scoring can give.
  struct Slot {
    int32_t total;
    int number;  // by first appearance, from 1; 0 for a free slot
  };
  std::vector<Slot> slots(256);
  std::vector<int32_t> totals;
  std::vector<int> sizes;
  totals.reserve(slots.size() / 2);
  sizes.reserve(slots.size() / 2);
  std::unique_ptr<int[]> numberOf(new int[static_cast<std::size_t>(count) + 1]);
  auto slotOf = [&](int32_t total) {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = (static_cast<uint32_t>(total) * 0x9E3779B1u) & mask;
    while (slots[slot].number != 0 && slots[slot].total != total) slot = (slot + 1) & mask;
    return slot;
  };
  for (int p = 1; p <= count; ++p) {
    const int32_t total = table.entries[p].total;
    std::size_t slot = slotOf(total);
    if (slots[slot].number == 0) {
      totals.push_back(total);
      sizes.push_back(0);
      if (2 * totals.size() > slots.size()) {
        slots.assign(slots.size() * 2, Slot{0, 0});
        for (std::size_t t = 0; t < totals.size(); ++t)
          slots[slotOf(totals[t])] = {totals[t], static_cast<int>(t) + 1};
        slot = slotOf(total);
      } else {
        slots[slot] = {total, static_cast<int>(totals.size())};
      }
    }
    const int number = slots[slot].number - 1;
    numberOf[p] = number;
    ++sizes[static_cast<std::size_t>(number)];
  }
  // The classes from the greatest total down, each one's positions after
  // those of the greater ones.
  const std::size_t classCount = totals.size();
  std::vector<int> byValue(classCount);
  for (std::size_t t = 0; t < classCount; ++t) byValue[t] = static_cast<int>(t);
  std::sort(byValue.begin(), byValue.end(), [&](int a, int b) { return totals[a] > totals[b]; });
  Classes classes{std::vector<int>(classCount + 1, 0),
                  std::unique_ptr<int[]>(new int[static_cast<std::size_t>(count)]),
                  std::unique_ptr<int[]>(new int[static_cast<std::size_t>(count)])};
  std::vector<int> classOf(classCount);
  std::vector<int> filled(classCount);
  for (std::size_t c = 0; c < classCount; ++c) {
    const std::size_t number = static_cast<std::size_t>(byValue[c]);
    classOf[number] = static_cast<int>(c);
    filled[c] = classes.start[c];
    classes.start[c + 1] = classes.start[c] + sizes[number];
  }
  // The entries met so far in the scan order, counted by class in a Fenwick
  // tree over the classes from the greatest total: the count of all classes
  // above one, and counting one more, each take a few steps, however many
  // classes there are.
  std::vector<int> tree(classCount + 1, 0);
  for (int p = 1; p <= count; ++p) {
    const std::size_t c = static_cast<std::size_t>(classOf[static_cast<std::size_t>(numberOf[p])]);
    int greater = 0;
    for (std::size_t i = c; i > 0; i &= i - 1) greater += tree[i];
    for (std::size_t i = c + 1; i <= classCount; i += i & (~i + 1)) ++tree[i];
    const int slot = filled[c]++;
    classes.positions[slot] = p;
    classes.greaterBefore[slot] = greater;
  }
  return classes;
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
// of both, earlier in the same walk. Places of B before the first of C
// hold none of the total's entries, and from there on every place holds
// one. So the walk over the places from the first of C on keeps a row of
// the entries not yet passed on: a place of C adds its own at the end, and
// a place of B passes the first on to the end. All it needs to know is how
// many places of B lie between two of C, which the counts of greater totals
// before each place of C say; and since a row of n entries passed on n
// times is the row it was, a run of places of B counts modulo the row's
// length, which keeps the walk short where a total has few entries.
std::vector<int> exchangeOrder(const ParticipantTable& table) {
  const std::size_t count = static_cast<std::size_t>(table.count);
  Classes classes = classify(table);
  std::vector<int> order(count);
  // The row, from passed to end: never more entries pass on than the walk
  // has places, and an entry added or passed on is never written again.
  std::unique_ptr<int[]> row(new int[count]);
  for (std::size_t c = 0; c + 1 < classes.start.size(); ++c) {
    const std::size_t first = static_cast<std::size_t>(classes.start[c]);  // the size of B
    const std::size_t owned = static_cast<std::size_t>(classes.start[c + 1]) - first;
    const int* own = classes.positions.get() + first;
    const int* greaterBefore = classes.greaterBefore.get() + first;
    int* end = row.get();
    const int* passed = row.get();
    std::size_t walked = static_cast<std::size_t>(greaterBefore[0]);  // places of B so far
    for (std::size_t k = 0; k < owned; ++k) {
      std::size_t run = static_cast<std::size_t>(greaterBefore[k]) - walked;
      walked += run;
      if (run >= k && k > 0) run %= k;
      std::memcpy(end, passed, run * sizeof *end);
      end += run;
      passed += run;
      *end++ = own[k];
    }
    // Past the last place of C, every place is one of B.
    std::size_t run = (first - walked) % owned;
    std::memcpy(end, passed, run * sizeof *end);
    passed += run;
    // The total's turn: the row as the walk leaves it.
    std::memcpy(order.data() + first, passed, owned * sizeof *passed);
  }
  return order;
}

// Puts entry order[i - 1] at position i for every i, moving each record
// once and whole, through one spare record per cycle of the permutation; a
// position placed is marked 0 in order.
void moveEntries(ParticipantTable& table, std::vector<int>& order) {
  for (int start = 1; start <= table.count; ++start) {
    if (order[static_cast<std::size_t>(start - 1)] == 0) continue;
    Participant spare = table.entries[start];
    int to = start;
    for (int from = order[static_cast<std::size_t>(to - 1)]; from != start;
         from = order[static_cast<std::size_t>(to - 1)]) {
      table.entries[to] = table.entries[from];
      order[static_cast<std::size_t>(to - 1)] = 0;
      to = from;
    }
    table.entries[to] = spare;
    order[static_cast<std::size_t>(to - 1)] = 0;
  }
}

}  // namespace

std::vector<int> rankedOrder(const ParticipantTable& table) {
  if (table.count < 2) return std::vector<int>(static_cast<std::size_t>(table.count), 1);
  return exchangeOrder(table);
}

void rankParticipants(ParticipantTable& table) {
  std::vector<int> order = rankedOrder(table);
  moveEntries(table, order);
}
