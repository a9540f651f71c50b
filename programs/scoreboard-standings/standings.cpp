#include "programs/scoreboard-standings/standings.h"

#include <algorithm>
#include <cstring>

#include "base/integer.h"
#include "directory/directory.h"
#include "report/ranking.h"

namespace {

bool readCount(std::string_view text, int* count) {
  int32_t value;
  if (!parseIntegerIn(text, 0, kMostAwardCount, &value)) return false;
  *count = value;
  return true;
}

int ceilingOf(int numerator, int denominator) {
  return (numerator + denominator - 1) / denominator;
}

// A file's matching name, in a buffer with room for eight zeros after it,
// so that its bytes are taken a whole word at a time, and its key.
struct FoldedName {
  char bytes[sizeof(EntryName::bytes) + sizeof(uint64_t)];
  std::size_t length;
  Standings::NameKey key;
};

void foldName(std::string_view wholeName, FoldedName& name) {
  name.length = writeMatchingName(wholeName, name.bytes);
  std::memset(name.bytes + name.length, 0, sizeof(uint64_t));
  uint64_t hash = name.length;
  for (std::size_t at = 0; at < name.length; at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, name.bytes + at, sizeof word);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 29;
  }
  name.key.hash = hash;
  std::memcpy(&name.key.start, name.bytes, sizeof name.key.start);
}

bool sameName(const Standings& standings, std::size_t row, const FoldedName& name) {
  const Standings::NameKey& key = standings.keys[row];
  if (key.hash != name.key.hash || key.start != name.key.start) return false;
  const std::string& known = standings.rows[row].matchingName;
  constexpr std::size_t kStart = sizeof key.start;
  return known.size() == name.length &&
         (name.length <= kStart ||
          std::memcmp(known.data() + kStart, name.bytes + kStart, name.length - kStart) == 0);
}

std::size_t firstSlot(const Standings& standings, uint64_t hash) {
  return static_cast<std::size_t>(hash >> 40) & (standings.index.size() - 1);
}

// The row whose matching name is name, or the free slot where it would go.
std::size_t findSlot(const Standings& standings, const FoldedName& name) {
  std::size_t mask = standings.index.size() - 1;
  for (std::size_t slot = firstSlot(standings, name.key.hash);; slot = (slot + 1) & mask) {
    uint32_t taken = standings.index[slot];
    if (taken == 0 || sameName(standings, taken - 1, name)) return slot;
  }
}

// Every row again, in an index of at least twice as many slots as rows;
// each row's name is there once, so a free slot is all it looks for.
void indexRows(Standings& standings) {
  std::size_t size = 256;
  while (size < 2 * standings.rows.size()) size *= 2;
  standings.index.assign(size, 0);
  for (std::size_t row = 0; row < standings.rows.size(); ++row) {
    std::size_t slot = firstSlot(standings, standings.keys[row].hash);
    while (standings.index[slot] != 0) slot = (slot + 1) & (size - 1);
    standings.index[slot] = static_cast<uint32_t>(row + 1);
  }
}

// Room for one more part in every row's points.
void makeRoomForAPart(Standings& standings) {
  if (standings.partCount < standings.partCapacity) return;
  int capacity = standings.partCapacity == 0 ? 1 : 2 * standings.partCapacity;
  std::vector<PartPoints> points(standings.rows.size() * static_cast<std::size_t>(capacity),
                                 PartPoints{false, 0});
  for (std::size_t row = 0; row < standings.rows.size(); ++row) {
    std::span<const PartPoints> old = pointsOf(standings, row);
    std::copy(old.begin(), old.end(), points.begin() + static_cast<std::ptrdiff_t>(row) * capacity);
  }
  standings.points = std::move(points);
  standings.partCapacity = capacity;
}

// A new row for the participant, indexed at slot.
std::size_t addRow(Standings& standings, const FoldedName& name, std::size_t slot,
                   const Participant& participant) {
  std::size_t row = standings.rows.size();
  standings.rows.push_back(
      {std::string(name.bytes, name.length), participant.fileName, 0, 0, kNoAward, -1, 0});
  standings.keys.push_back(name.key);
  standings.points.resize(
      standings.points.size() + static_cast<std::size_t>(standings.partCapacity),
      PartPoints{false, 0});
  standings.index[slot] = static_cast<uint32_t>(row + 1);
  if (2 * standings.rows.size() > standings.index.size()) indexRows(standings);
  return row;
}

// Takes back the rows a part that could not be added made, and its marks on the others.
void undoPart(Standings& standings, std::size_t rowsBefore, const std::vector<std::size_t>& rowOf,
              int added) {
  for (int position = 1; position <= added; ++position) {
    std::size_t row = rowOf[static_cast<std::size_t>(position)];
    if (row < rowsBefore) standings.rows[row].lastPart = -1;
  }
  standings.rows.resize(rowsBefore);
  standings.keys.resize(rowsBefore);
  standings.points.resize(rowsBefore * static_cast<std::size_t>(standings.partCapacity));
  indexRows(standings);
}

}  // namespace

void startStandings(Standings& standings, int parts) {
  standings = Standings{};
  standings.partCapacity = parts;
  indexRows(standings);
}

std::span<const PartPoints> pointsOf(const Standings& standings, std::size_t row) {
  std::size_t capacity = static_cast<std::size_t>(standings.partCapacity);
  return {standings.points.data() + row * capacity, static_cast<std::size_t>(standings.partCount)};
}

PartAdded addPart(Standings& standings, const ParticipantTable& table, const WholeNames& names,
                  int most) {
  if (standings.index.empty()) indexRows(standings);
  makeRoomForAPart(standings);
  int part = standings.partCount;
  std::size_t rowsBefore = standings.rows.size();
  // The row of each file, by its position in the scan.
  static std::vector<std::size_t> rowOf;
  rowOf.assign(static_cast<std::size_t>(table.count) + 1, 0);
  for (int position = 1; position <= table.count; ++position) {
    FoldedName folded;
    foldName(wholeName(names, position), folded);
    std::size_t slot = findSlot(standings, folded);
    std::size_t row = standings.index[slot] - std::size_t{1};
    if (standings.index[slot] == 0) {
      if (static_cast<int>(standings.rows.size()) == most) {
        undoPart(standings, rowsBefore, rowOf, position - 1);
        return {PartAdded::kTooManyParticipants, position, 0};
      }
      row = addRow(standings, folded, slot, table.entries[position]);
    } else if (standings.rows[row].lastPart == part) {
      int earlier = standings.rows[row].lastPosition;
      undoPart(standings, rowsBefore, rowOf, position - 1);
      return {PartAdded::kSameParticipant, position, earlier};
    }
    standings.rows[row].lastPart = part;
    standings.rows[row].lastPosition = position;
    rowOf[static_cast<std::size_t>(position)] = row;
  }
  std::size_t capacity = static_cast<std::size_t>(standings.partCapacity);
  for (int position = 1; position <= table.count; ++position) {
    std::size_t row = rowOf[static_cast<std::size_t>(position)];
    int32_t points = table.entries[position].total;
    standings.points[row * capacity + static_cast<std::size_t>(part)] = {true, points};
    standings.rows[row].total += points;
  }
  ++standings.partCount;
  return {PartAdded::kAdded, 0, 0};
}

void rankStandings(Standings& standings) {
  const std::vector<StandingsRow>& rows = standings.rows;
  // Sorted on the total and the name's first bytes, read in the order of
  // the bytes, so that most comparisons never reach the names themselves.
  struct Order {
    int64_t total;
    uint64_t start;
    uint32_t row;
  };
  std::vector<Order> order(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row)
    order[row] = {rows[row].total, __builtin_bswap64(standings.keys[row].start),
                  static_cast<uint32_t>(row)};
  std::sort(order.begin(), order.end(), [&](const Order& a, const Order& b) {
    if (a.total != b.total) return a.total > b.total;
    if (a.start != b.start) return a.start < b.start;
    return rows[a.row].matchingName < rows[b.row].matchingName;
  });
  Standings ranked;
  ranked.partCount = standings.partCount;
  ranked.partCapacity = standings.partCapacity;
  ranked.rows.reserve(rows.size());
  ranked.keys.reserve(rows.size());
  ranked.points.resize(standings.points.size());
  std::size_t capacity = static_cast<std::size_t>(standings.partCapacity);
  for (std::size_t at = 0; at < order.size(); ++at) {
    std::size_t row = order[at].row;
    ranked.rows.push_back(std::move(standings.rows[row]));
    ranked.keys.push_back(standings.keys[row]);
    for (std::size_t part = 0; part < capacity; ++part)
      ranked.points[at * capacity + part] = standings.points[row * capacity + part];
  }
  std::vector<int> places = placesOf(static_cast<int>(ranked.rows.size()), [&](int i) {
    return ranked.rows[static_cast<std::size_t>(i)].total;
  });
  for (std::size_t i = 0; i < places.size(); ++i) ranked.rows[i].place = places[i];
  standings = std::move(ranked);  // its index is made again when a part is added
}

bool parseAwardRule(std::string_view text, AwardRule* rule) {
  if (text == "fractions") {
    *rule = {AwardRule::kFractions, 0, 0, 0};
    return true;
  }
  std::size_t first = text.find(',');
  std::size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
  if (second == std::string_view::npos) return false;
  AwardRule counts{AwardRule::kCounts, 0, 0, 0};
  if (!readCount(text.substr(0, first), &counts.gold) ||
      !readCount(text.substr(first + 1, second - first - 1), &counts.silver) ||
      !readCount(text.substr(second + 1), &counts.bronze))
    return false;
  *rule = counts;
  return true;
}

// Counts: gold to every place up to G, silver up to G+S, bronze up to
// G+S+B; a tie shares one place, so it is never split.
//
// Fractions, of the N participants: gold to every place up to ceil(N/12)
// (at least a twelfth), gold or silver up to ceil(N/4) (at least a
// quarter), and a medal only to those whose whole tie ends within the
// first floor(N/2) (at most a half), so that a tie across that line, and
// so a contest in which everyone ties, gets none; that cap wins over the
// other two. A total of 0 or less never gets a medal.
std::vector<Award> awardsOf(const std::vector<int64_t>& rankedTotals, const AwardRule& rule) {
  int n = static_cast<int>(rankedTotals.size());
  std::vector<Award> awards(rankedTotals.size(), kNoAward);
  auto totalAt = [&](int i) { return rankedTotals[static_cast<std::size_t>(i)]; };
  forEachTie(n, totalAt, [&](int first, int last) {
    int place = first + 1;
    Award award = kNoAward;
    if (rule.kind == AwardRule::kCounts) {
      award = place <= rule.gold                               ? kGold
              : place <= rule.gold + rule.silver               ? kSilver
              : place <= rule.gold + rule.silver + rule.bronze ? kBronze
                                                               : kNoAward;
    } else if (rule.kind == AwardRule::kFractions && last + 1 <= n / 2 && totalAt(first) > 0) {
      award = place <= ceilingOf(n, 12) ? kGold : place <= ceilingOf(n, 4) ? kSilver : kBronze;
    }
    for (int i = first; i <= last; ++i) awards[static_cast<std::size_t>(i)] = award;
  });
  return awards;
}

void giveAwards(Standings& standings, const AwardRule& rule) {
  std::vector<int64_t> totals;
  for (const StandingsRow& row : standings.rows) totals.push_back(row.total);
  std::vector<Award> awards = awardsOf(totals, rule);
  for (std::size_t i = 0; i < awards.size(); ++i) standings.rows[i].award = awards[i];
}

std::string_view awardName(Award award) {
  static constexpr std::string_view kNames[] = {"", "gold", "silver", "bronze"};
  return kNames[award];
}
