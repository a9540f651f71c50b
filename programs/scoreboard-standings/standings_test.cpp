/*
 * Checks how parts are added to the standings, how the rows are ranked, and how award rules are
 * read and applied. The tests on participants go through add, which fills the shared table and
 * hands it to addPart, then rank the rows where places or order matter. The award tests call
 * awardsOf directly on totals sorted from the highest down. Tables of worked cases fix the
 * boundaries, and seeded random rounds compare the results with simple models that count higher
 * totals participant by participant.
 */
#include "programs/scoreboard-standings/standings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "test_support/scored_part.h"

namespace {

ParticipantTable table;

// Returns the outcome instead of asserting it, since some tests expect a refusal. A small most
// lets a test reach the limit of participants with a handful of files.
PartAdded add(Standings& standings, const std::vector<std::pair<std::string, int32_t>>& files,
              int most = kMaxStandingsRows) {
  WholeNames names = fillScoredPart(table, files);
  return addPart(standings, table, names, most);
}

TEST(StandingsTest, MatchesParticipantsAcrossPartsWithoutLetterCase) {
  Standings standings;
  ASSERT_EQ(add(standings, {{"ANA.TXT", 100}, {"bob.txt", 40}}).kind, PartAdded::kAdded);
  ASSERT_EQ(add(standings, {{"ana.txt", 50}, {"Carol.Txt", 90}}).kind, PartAdded::kAdded);
  rankStandings(standings);
  ASSERT_EQ(standings.rows.size(), 3u);
  const StandingsRow& ana = standings.rows[0];
  // pointsOf takes the row's position after ranking: CAROL was added last but is row 1 here, so a
  // row's points must stay with it when the rows are reordered.
  std::span<const PartPoints> anaParts = pointsOf(standings, 0);
  EXPECT_EQ(ana.matchingName, "ANA");
  EXPECT_EQ(view(ana.fileName), "ANA.TXT") << "the first part's file names the row";
  EXPECT_EQ(ana.total, 150);
  ASSERT_EQ(anaParts.size(), 2u);
  EXPECT_TRUE(anaParts[0].tookPart && anaParts[1].tookPart);
  const StandingsRow& carol = standings.rows[1];
  EXPECT_EQ(carol.matchingName, "CAROL");
  // A row has an entry for each part added, also for those before its participant first appeared;
  // tookPart tells an absence from a score of 0.
  EXPECT_FALSE(pointsOf(standings, 1)[0].tookPart) << "no file in the first part";
  EXPECT_EQ(pointsOf(standings, 1)[1].points, 90);
  const StandingsRow& bob = standings.rows[2];
  EXPECT_TRUE(pointsOf(standings, 2)[0].tookPart);
  EXPECT_FALSE(pointsOf(standings, 2)[1].tookPart);
  EXPECT_EQ(bob.total, 40);
}

TEST(StandingsTest, MatchesByTheWholeNameNotTheTwelveBytesThePageKeeps) {
  Standings standings;
  ASSERT_EQ(add(standings, {{"ALEXANDRA1.TXT", 10}, {"ALEXANDRA2.TXT", 20}}).kind,
            PartAdded::kAdded);
  EXPECT_EQ(standings.rows.size(), 2u);
}

TEST(StandingsTest, RefusesTwoFilesOfOnePartThatAreOneParticipant) {
  Standings standings;
  ASSERT_EQ(add(standings, {{"ANA.TXT", 10}}).kind, PartAdded::kAdded);
  PartAdded added = add(standings, {{"bob.txt", 1}, {"ana.txt", 2}, {"ANA.txt", 3}});
  EXPECT_EQ(added.kind, PartAdded::kSameParticipant);
  // Positions count from 1 in the order of the files: ana.txt is 2 and ANA.txt, which matches it,
  // is 3.
  EXPECT_EQ(added.position, 3);
  EXPECT_EQ(added.earlierPosition, 2);
  EXPECT_EQ(standings.partCount, 1) << "nothing of the part was added";
  // bob.txt comes before the clash and would be a new row, so a refusal must leave no row for the
  // files ahead of it either.
  EXPECT_EQ(standings.rows.size(), 1u);
  // The same files less the second name are a part like any other.
  ASSERT_EQ(add(standings, {{"bob.txt", 1}, {"ana.txt", 2}}).kind, PartAdded::kAdded);
  rankStandings(standings);
  ASSERT_EQ(standings.rows.size(), 2u);
  EXPECT_EQ(standings.rows[0].total, 12);
  EXPECT_EQ(pointsOf(standings, 0)[1].points, 2);
  EXPECT_FALSE(pointsOf(standings, 1)[0].tookPart);
}

// Enough names for the index to grow several times, of every length from
// one byte to beyond a word, found again in the next part in other cases.
TEST(StandingsTest, FindsEveryParticipantAgainAmongThousands) {
  std::vector<std::pair<std::string, int32_t>> first, second;
  for (int i = 0; i < 3000; ++i) {
    // The number at the end makes each name unique, and 0 to 11 letters before it vary the length
    // from 1 byte (0) to 15 (eleven letters and four digits).
    std::string name = std::string(static_cast<std::size_t>(i % 12), 'x') + std::to_string(i);
    first.emplace_back(name + ".txt", 1);
    for (char& c : name) c = static_cast<char>(c == 'x' ? 'X' : c);
    second.emplace_back(name + ".TXT", 2);
  }
  // Reversed, so that the names are looked up in another order than they were added.
  std::reverse(second.begin(), second.end());
  Standings standings;
  ASSERT_EQ(add(standings, first).kind, PartAdded::kAdded);
  ASSERT_EQ(add(standings, second).kind, PartAdded::kAdded);
  // A name that was not found again would add a row, taking the count past 3000, and leave totals
  // of 1 and 2 instead of 3.
  ASSERT_EQ(standings.rows.size(), 3000u);
  for (std::size_t row = 0; row < standings.rows.size(); ++row)
    ASSERT_EQ(standings.rows[row].total, 3) << standings.rows[row].matchingName;
}

TEST(StandingsTest, StopsBeforeTheLimitOfParticipantsAcrossParts) {
  Standings standings;
  ASSERT_EQ(add(standings, {{"A.TXT", 1}, {"B.TXT", 1}}, 3).kind, PartAdded::kAdded);
  // b.txt is already a row and takes no room, so C.TXT is the third participant and just fits.
  ASSERT_EQ(add(standings, {{"b.txt", 1}, {"C.TXT", 1}}, 3).kind, PartAdded::kAdded);
  // a.txt is known, but D.TXT at position 2 would be the fourth participant, so the whole part is
  // refused and the count of parts stays at 2.
  PartAdded added = add(standings, {{"a.txt", 1}, {"D.TXT", 1}}, 3);
  EXPECT_EQ(added.kind, PartAdded::kTooManyParticipants);
  EXPECT_EQ(added.position, 2);
  EXPECT_EQ(standings.rows.size(), 3u);
  EXPECT_EQ(standings.partCount, 2);
}

TEST(StandingsTest, TiesShareAPlaceAndGoInTheOrderOfTheirMatchingNames) {
  Standings standings;
  add(standings,
      {{"zoe.txt", 50}, {"Bob.txt", 70}, {"adam.txt", 50}, {"eve.txt", 10}, {"_x.txt", 50}});
  rankStandings(standings);
  std::vector<std::pair<std::string, int>> seen;
  for (const StandingsRow& row : standings.rows) seen.emplace_back(row.matchingName, row.place);
  // A place is one more than the number of higher totals: the three at 50 share place 2, and EVE
  // with four above her is 5th, not 3rd.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                      {"BOB", 1}, {"ADAM", 2}, {"ZOE", 2}, {"_X", 2}, {"EVE", 5}}))
      << "byte order: upper-case letters before '_'";
}

TEST(AwardRuleTest, ReadsCountsOrFractions) {
  AwardRule rule;
  ASSERT_TRUE(parseAwardRule("1,2,$3", &rule));
  EXPECT_EQ(rule.kind, AwardRule::kCounts);
  EXPECT_EQ(rule.bronze, 3);
  ASSERT_TRUE(parseAwardRule("fractions", &rule));
  EXPECT_EQ(rule.kind, AwardRule::kFractions);
  // Each count up to the 16 bits of a place, and 32768 for none of them below.
  ASSERT_TRUE(parseAwardRule("32767,0,0", &rule));
  EXPECT_EQ(rule.gold, 32767);
  ASSERT_TRUE(parseAwardRule("0,32767,32767", &rule));
  EXPECT_EQ(rule.silver, 32767);
  EXPECT_EQ(rule.bronze, 32767);
  // The whole text has to fit: a missing or extra count, an empty one, a sign, a space or a
  // capital in the word is refused.
  for (const char* bad : {"", "1,2", "1,2,3,4", "1,,3", "-1,2,3", "1,2,32768", "32768,0,0",
                          "0,32768,0", "a,b,c", "Fractions", "1, 2, 3"}) {
    EXPECT_FALSE(parseAwardRule(bad, &rule)) << bad;
  }
}

// Awards as letters, one a ranked total: G, S, B, or '-' for none.
std::string lettersOf(const std::vector<int64_t>& totals, const AwardRule& rule) {
  std::string letters;
  // The award indexes the letters, so this relies on the enum's values being none 0, gold 1,
  // silver 2 and bronze 3.
  for (Award award : awardsOf(totals, rule)) letters += "-GSB"[award];
  return letters;
}

// Totals that fall by 1 have no ties, so a case built on them shows the cuts alone. The longest
// used, 24 from 100, ends at 77, clear of the rule on totals of 0.
std::vector<int64_t> evenly(int count, int64_t from) {
  std::vector<int64_t> totals;
  for (int i = 0; i < count; ++i) totals.push_back(from - i);
  return totals;
}

// Every boundary, every tie across a line, and every case the fraction
// rule leaves open, as one table.
TEST(AwardsTest, EveryBoundaryTieAndOpenCase) {
  const AwardRule kFractions{AwardRule::kFractions, 0, 0, 0};
  auto counts = [](int g, int s, int b) { return AwardRule{AwardRule::kCounts, g, s, b}; };
  struct Case {
    const char* label;
    AwardRule rule;
    std::vector<int64_t> totals;
    std::string awards;
  };
  // Counts are cut by place, not by how many were given: with 4 golds and 4 silvers the places 1,
  // 2, 3, 4, 4 are gold and 6, 7, 8 silver, five golds in all. With fractions a tie must lie
  // wholly within the upper half: of 12, two tied as 6th and 7th make 7 at or above them, more
  // than 6, so medals end at the fifth.
  const Case kCases[] = {
      {"counts without ties", counts(1, 2, 3), evenly(8, 100), "GSSBBB--"},
      {"the 4th and 5th tied across the gold line: both gold, 3 silvers follow",
       counts(4, 4, 0),
       {90, 80, 70, 60, 60, 50, 40, 30, 20, 10},
       "GGGGGSSS--"},
      {"a tie across the silver line is silver", counts(1, 1, 1), {9, 8, 8, 7, 6}, "GSS--"},
      {"a tie across the last line keeps its award", counts(1, 1, 1), {9, 8, 7, 7, 7, 6}, "GSBBB-"},
      {"a tie on the first place takes the golds and the silver",
       counts(2, 1, 0),
       {5, 5, 5, 4},
       "GGG-"},
      {"a tie that starts after the last line gets nothing",
       counts(1, 1, 1),
       {9, 8, 7, 6, 6},
       "GSB--"},
      {"no golds asked: silver from the first place", counts(0, 2, 1), {9, 8, 7, 6}, "SSB-"},
      {"nothing asked", counts(0, 0, 0), {9, 8}, "--"},
      {"more asked than there are participants", counts(5, 5, 5), {3, 2, 1}, "GGG"},
      {"counts give totals of 0 their award too", counts(1, 1, 1), {0, 0, -5}, "GGB"},
      {"nobody", counts(1, 1, 1), {}, ""},
      {"fractions of 24: 2 gold, 4 silver, 6 bronze", kFractions, evenly(24, 100),
       "GGSSSSBBBBBB------------"},
      {"fractions of 13: gold at least a twelfth, so 2", kFractions, evenly(13, 100),
       "GGSSBB-------"},
      {"fractions of 12: 1 gold, 2 silver, 3 bronze", kFractions, evenly(12, 100), "GSSBBB------"},
      {"fractions: a tie across the gold line is gold",
       kFractions,
       {100, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       "GGSBBB------"},
      {"fractions: a tie across the half gets no medal",
       kFractions,
       {100, 90, 80, 70, 60, 50, 50, 40, 30, 20, 10, 5},
       "GSSBB-------"},
      {"fractions: a tie that starts at the half's last place gets none",
       kFractions,
       {100, 90, 80, 70, 50, 50, 50, 30, 20, 10},
       "GSSB------"},
      {"fractions: a tie that ends at the half is in",
       kFractions,
       {100, 90, 80, 70, 70, 60, 50, 40, 30, 20},
       "GSSBB-----"},
      {"fractions: a gold cut that would give more than half a medal gives none",
       kFractions,
       {100, 100, 100, 100, 100, 100, 100, 50, 40, 30},
       "----------"},
      {"fractions: everyone tied gets nothing", kFractions, {70, 70, 70, 70}, "----"},
      {"fractions: one participant alone gets nothing, a half of 1 being 0", kFractions, {70}, "-"},
      {"fractions of 2: the first gold", kFractions, {70, 60}, "G-"},
      {"fractions of 3: the first gold", kFractions, {70, 60, 50}, "G--"},
      {"fractions of 4: gold, then bronze, a quarter being the gold",
       kFractions,
       {4, 3, 2, 1},
       "GB--"},
      {"fractions of 5: gold and silver", kFractions, {5, 4, 3, 2, 1}, "GS---"},
      {"fractions of 11: 1 gold, 2 silver, 2 bronze", kFractions, evenly(11, 100), "GSSBB------"},
      {"fractions: totals of 0 never get a medal", kFractions, {0, 0, 0, 0, 0, 0}, "------"},
      {"fractions: a total of 0 inside the half gets none",
       kFractions,
       {30, 20, 10, 0, -1, -2, -3, -4},
       "GSB-----"},
      {"fractions: nobody", kFractions, {}, ""},
      {"no rule", AwardRule{}, {9, 8, 7}, "---"},
  };
  for (const Case& c : kCases) EXPECT_EQ(lettersOf(c.totals, c.rule), c.awards) << c.label;
}

// The definitions again, participant by participant, from the places
// alone: a model that shares no code with the ranked walk.
std::vector<Award> modelAwards(const std::vector<int64_t>& totals, const AwardRule& rule) {
  int n = static_cast<int>(totals.size());
  std::vector<Award> awards;
  for (int64_t total : totals) {
    int higher = 0, atLeast = 0;
    for (int64_t other : totals) {
      higher += other > total;
      atLeast += other >= total;
    }
    int place = higher + 1;
    Award award = kNoAward;
    if (rule.kind == AwardRule::kCounts) {
      // Goes from the widest cut to the narrowest, so that a later line replaces the lesser award.
      if (place <= rule.gold + rule.silver + rule.bronze) award = kBronze;
      if (place <= rule.gold + rule.silver) award = kSilver;
      if (place <= rule.gold) award = kGold;
    } else if (rule.kind == AwardRule::kFractions && total > 0 && 2 * atLeast <= n) {
      // Multiplying instead of dividing avoids rounding. For 13 participants place 2 is gold as 12
      // < 13, place 3 is not as 24 is more; silver runs to place 4, as 4 x 3 = 12 < 13.
      award = 12 * (place - 1) < n ? kGold : 4 * (place - 1) < n ? kSilver : kBronze;
    }
    awards.push_back(award);
  }
  return awards;
}

TEST(AwardsTest, AgreeWithAModelOnRandomTotalsWithManyTies) {
  // A fixed seed gives the same rounds on every run, so the round named in a failure can be
  // repeated.
  std::mt19937 random(24);
  for (int round = 0; round < 3000; ++round) {
    int n = static_cast<int>(random() % 40);
    int spread = 1 + static_cast<int>(random() % 8);  // few distinct totals, so many ties
    std::vector<int64_t> totals;
    // Totals are multiples of 10 from -10 to 60, so the rule that a medal needs a total above 0 is
    // met from both sides.
    for (int i = 0; i < n; ++i) totals.push_back(static_cast<int64_t>(random() % spread) * 10 - 10);
    // Sorting through reverse iterators puts the highest first, the order awardsOf works on.
    std::sort(totals.rbegin(), totals.rend());
    AwardRule rule =
        round % 2 == 0 ? AwardRule{AwardRule::kFractions, 0, 0, 0}
                       : AwardRule{AwardRule::kCounts, static_cast<int>(random() % 5),
                                   static_cast<int>(random() % 5), static_cast<int>(random() % 5)};
    std::vector<Award> awards = awardsOf(totals, rule);
    ASSERT_EQ(awards, modelAwards(totals, rule)) << "round " << round;
    // The checks below hold for fractions alone: counts may well give awards to more than half, or
    // to everybody.
    if (rule.kind != AwardRule::kFractions) continue;
    int medals = 0;
    for (std::size_t i = 0; i < awards.size(); ++i) {
      medals += awards[i] != kNoAward;
      if (i == 0) continue;
      if (totals[i] == totals[i - 1]) {
        ASSERT_EQ(awards[i], awards[i - 1]);
      }
      // Medals run from the top without a gap: whoever has one follows somebody who has one.
      if (awards[i] != kNoAward) {
        ASSERT_NE(awards[i - 1], kNoAward);
      }
    }
    ASSERT_LE(2 * medals, n);
  }
}

TEST(StandingsTest, PlacesAgreeWithAModelOnRandomTotals) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    Standings standings;
    int parts = 1 + static_cast<int>(random() % 6);
    for (int part = 0; part < parts; ++part) {
      std::vector<std::pair<std::string, int32_t>> files;
      for (int who = 0; who < 12; ++who) {
        // About a third of the participants miss a part, so rows with absences and rows first seen
        // in a later part both occur.
        if (random() % 3 == 0) continue;
        std::string name = std::string(1, static_cast<char>('a' + who)) + ".txt";
        // Mixed letter case makes the rounds test the matching too: a.txt and A.txt must add up in
        // one row.
        if (random() % 2) name[0] = static_cast<char>(name[0] - 'a' + 'A');
        // Points of 0, 5, 10 or 15 make ties frequent, which the order by name below needs.
        files.emplace_back(name, static_cast<int32_t>(random() % 4) * 5);
      }
      ASSERT_EQ(add(standings, files).kind, PartAdded::kAdded);
    }
    rankStandings(standings);
    for (std::size_t i = 0; i < standings.rows.size(); ++i) {
      const StandingsRow& row = standings.rows[i];
      int64_t sum = 0;
      int higher = 0;
      for (const PartPoints& points : pointsOf(standings, i))
        sum += points.tookPart ? points.points : 0;
      for (const StandingsRow& other : standings.rows) higher += other.total > row.total;
      ASSERT_EQ(row.total, sum);
      ASSERT_EQ(row.place, higher + 1);
      if (i > 0) {
        const StandingsRow& before = standings.rows[i - 1];
        // The comparison of names can be strict, as no two rows have the same matching name.
        ASSERT_TRUE(before.total > row.total ||
                    (before.total == row.total && before.matchingName < row.matchingName));
      }
    }
  }
}

}  // namespace
