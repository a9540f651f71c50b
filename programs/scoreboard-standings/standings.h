#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "results/participant.h"
#include "results/scan.h"

// Participants across all parts: positions that 16 bits hold, as the
// larger tables of a run will.
constexpr int kMaxStandingsRows = INT16_MAX;

enum Award : uint8_t { kNoAward, kGold, kSilver, kBronze };

// What one participant scored in one part.
struct PartPoints {
  bool tookPart;  // a result file of theirs was in the part's folder
  int32_t points;
};

struct StandingsRow {
  // The name the participant is known by in every part, whatever the letter
  // case (writeMatchingName, directory/directory.h), of the whole file name
  // rather than the 12 bytes a run keeps.
  std::string matchingName;
  // As the first part with a file of theirs keeps it, for the Name cell.
  Text<12> fileName;
  int64_t total;
  int place;  // 1 + the rows of a higher total: 1, 2, 2, 4
  Award award;
  // The last part a file of theirs was added from, -1 for none yet, and
  // that file's position in the part's scan, to tell two files of one part
  // that are one participant.
  int lastPart;
  int lastPosition;
};

// The rows and what each scored in each part, in tables sized to the
// contest: the points a row and a part, and a hash index of the matching
// names, so that adding a file costs the same at 32,767 rows as at one.
struct Standings {
  int partCount = 0;
  std::vector<StandingsRow> rows;
  int partCapacity = 0;            // of each row's points; grows as parts are added
  std::vector<PartPoints> points;  // rows.size() * partCapacity, a row's parts together
  // Of each row's matching name, its hash and its first eight bytes (zeros
  // after a shorter one), which hold the whole of most names.
  struct NameKey {
    uint64_t hash;
    uint64_t start;
  };
  std::vector<NameKey> keys;
  std::vector<uint32_t> index;  // 0 for a free slot, else 1 + the row; empty until needed
};

// Room for the parts of a contest, before the first is added.
void startStandings(Standings& standings, int parts);

// What the row at index scored in each part added so far.
std::span<const PartPoints> pointsOf(const Standings& standings, std::size_t row);

// Why a part's table could not be added.
struct PartAdded {
  enum Kind { kAdded, kSameParticipant, kTooManyParticipants };
  Kind kind;
  int position;         // in the part's scan: the file that could not be added
  int earlierPosition;  // for kSameParticipant: the part's file with the same matching name
};

// Adds the next part's scored table, with the whole names of its files.
// Nothing is added unless all of it is.
PartAdded addPart(Standings& standings, const ParticipantTable& table, const WholeNames& names,
                  int most = kMaxStandingsRows);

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

// The most places an award of --awards=G,S,B counts: a count of 16 bits.
constexpr int kMostAwardCount = INT16_MAX;

// "G,S,B", three integers from 0 to kMostAwardCount, or "fractions".
bool parseAwardRule(std::string_view text, AwardRule* rule);

// The award of each of the ranked totals, highest first.
std::vector<Award> awardsOf(const std::vector<int64_t>& rankedTotals, const AwardRule& rule);

void giveAwards(Standings& standings, const AwardRule& rule);

// "gold", "silver", "bronze", or empty.
std::string_view awardName(Award award);
