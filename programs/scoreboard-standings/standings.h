#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "results/participant.h"

// Participants across all parts: positions that 16 bits hold, as the
// larger tables of a run will.
constexpr int kMaxStandingsRows = 32767;

enum Award : uint8_t { kNoAward, kGold, kSilver, kBronze };

// What one participant scored in one part.
struct PartPoints {
  bool tookPart;  // a result file of theirs was in the part's folder
  int32_t points;
};

struct StandingsRow {
  // The result file's name less its last four bytes (".TXT"), letters
  // upper-cased: one participant in every part, whatever the letter case.
  std::string matchingName;
  // As the first part with a file of theirs keeps it, for the Name cell.
  Text<12> fileName;
  std::vector<PartPoints> parts;
  int64_t total;
  int place;  // 1 + the rows of a higher total: 1, 2, 2, 4
  Award award;
};

struct Standings {
  int partCount = 0;
  std::vector<StandingsRow> rows;
  std::map<std::string, int, std::less<>> rowOf;  // matching name to index in rows
};

std::string matchingNameOf(std::string_view wholeFileName);

// Why a part's table could not be added.
struct PartAdded {
  enum Kind { kAdded, kSameParticipant, kTooManyParticipants };
  Kind kind;
  int position;         // in the part's scan: the file that could not be added
  int earlierPosition;  // for kSameParticipant: the part's file with the same matching name
};

// Adds the next part's scored table; wholeNames[position] is the whole name
// of the file at that position of the scan ([0] unused). Nothing is added
// unless all of it is.
PartAdded addPart(Standings& standings, const ParticipantTable& table,
                  const std::vector<std::string>& wholeNames, int most = kMaxStandingsRows);

// Orders the rows by falling total, equal totals by matching name in byte
// order, and gives the places.
void rankStandings(Standings& standings);

// The awards asked for: by counts of places, or by fractions of the
// participants (the definitions are in the man page and in awardsOf).
struct AwardRule {
  enum Kind { kNone, kCounts, kFractions };
  Kind kind = kNone;
  int gold = 0;
  int silver = 0;
  int bronze = 0;
};

// "G,S,B", three integers from 0 to 32767, or "fractions".
bool parseAwardRule(std::string_view text, AwardRule* rule);

// The award of each of the ranked totals, highest first.
std::vector<Award> awardsOf(const std::vector<int64_t>& rankedTotals, const AwardRule& rule);

void giveAwards(Standings& standings, const AwardRule& rule);

// "gold", "silver", "bronze", or empty.
std::string_view awardName(Award award);
