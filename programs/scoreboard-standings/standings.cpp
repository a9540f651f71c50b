#include "programs/scoreboard-standings/standings.h"

#include <algorithm>

#include "base/integer.h"
#include "base/text.h"

namespace {

bool readCount(std::string_view text, int* count) {
  int32_t value;
  if (!parseInteger(text, &value) || value < 0 || value > INT16_MAX) return false;
  *count = value;
  return true;
}

int ceilingOf(int numerator, int denominator) {
  return (numerator + denominator - 1) / denominator;
}

}  // namespace

std::string matchingNameOf(std::string_view wholeFileName) {
  std::string name(wholeFileName.substr(0, wholeFileName.size() - 4));
  std::transform(name.begin(), name.end(), name.begin(), asciiUpperCase);
  return name;
}

PartAdded addPart(Standings& standings, const ParticipantTable& table,
                  const std::vector<std::string>& wholeNames, int most) {
  std::map<std::string, int, std::less<>> inPart;  // matching name to position
  int fresh = 0;
  for (int position = 1; position <= table.count; ++position) {
    std::string name = matchingNameOf(wholeNames[static_cast<std::size_t>(position)]);
    auto [earlier, added] = inPart.emplace(name, position);
    if (!added) return {PartAdded::kSameParticipant, position, earlier->second};
    if (!standings.rowOf.contains(name) && ++fresh + static_cast<int>(standings.rows.size()) > most)
      return {PartAdded::kTooManyParticipants, position, 0};
  }
  int part = standings.partCount++;
  for (StandingsRow& row : standings.rows) row.parts.push_back({false, 0});
  for (const auto& [name, position] : inPart) {
    const Participant& participant = table.entries[position];
    auto [at, added] = standings.rowOf.emplace(name, static_cast<int>(standings.rows.size()));
    if (added) {
      StandingsRow row{name, participant.fileName, {}, 0, 0, kNoAward};
      row.parts.assign(static_cast<std::size_t>(standings.partCount), {false, 0});
      standings.rows.push_back(std::move(row));
    }
    StandingsRow& row = standings.rows[static_cast<std::size_t>(at->second)];
    row.parts[static_cast<std::size_t>(part)] = {true, participant.total};
    row.total += participant.total;
  }
  return {PartAdded::kAdded, 0, 0};
}

void rankStandings(Standings& standings) {
  std::vector<StandingsRow>& rows = standings.rows;
  std::sort(rows.begin(), rows.end(), [](const StandingsRow& a, const StandingsRow& b) {
    if (a.total != b.total) return a.total > b.total;
    return a.matchingName < b.matchingName;
  });
  for (std::size_t i = 0; i < rows.size(); ++i) {
    bool tied = i > 0 && rows[i].total == rows[i - 1].total;
    rows[i].place = tied ? rows[i - 1].place : static_cast<int>(i) + 1;
    standings.rowOf[rows[i].matchingName] = static_cast<int>(i);
  }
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
  for (int i = 0; i < n;) {
    int last = i;  // the tie is i to last, 0-based
    while (last + 1 < n && rankedTotals[static_cast<std::size_t>(last + 1)] ==
                               rankedTotals[static_cast<std::size_t>(i)])
      ++last;
    int place = i + 1;
    Award award = kNoAward;
    if (rule.kind == AwardRule::kCounts) {
      award = place <= rule.gold                               ? kGold
              : place <= rule.gold + rule.silver               ? kSilver
              : place <= rule.gold + rule.silver + rule.bronze ? kBronze
                                                               : kNoAward;
    } else if (rule.kind == AwardRule::kFractions && last + 1 <= n / 2 &&
               rankedTotals[static_cast<std::size_t>(i)] > 0) {
      award = place <= ceilingOf(n, 12) ? kGold : place <= ceilingOf(n, 4) ? kSilver : kBronze;
    }
    for (int j = i; j <= last; ++j) awards[static_cast<std::size_t>(j)] = award;
    i = last + 1;
  }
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
