#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text.h"

constexpr int kMaxTests = 20;
// The count's own 16-bit signed range, which the stop's four hex digits show.
constexpr int kMaxParticipants = INT16_MAX;
// The bytes of a result file's name that the page shows.
constexpr std::size_t kShownNameBytes = 12;

struct TestResult {
  int16_t status;  // 1 means passed
  int16_t code;    // why a test was not passed: -1, 0 or 1
  int32_t value;   // kept, shown nowhere
};

struct Participant {
  Text<kShownNameBytes> fileName;
  int32_t total;
  int16_t position;  // where the scan found the file: 1 for the first the folder listed
  TestResult results[kMaxTests + 1];  // tests 1 to 20; [0] unused
};

// Positions 1 to count are in use; position 0 stands for no entry. The
// entries grow with the contest: entries.size() is count + 1.
struct ParticipantTable {
  int16_t count = 0;
  std::vector<Participant> entries = std::vector<Participant>(1);
};

// Room for count entries, and for those of most contests at least, before
// the table first grows and copies them.
inline void reserveTable(ParticipantTable& table, int count) {
  constexpr std::size_t kMostContests = 256;
  std::size_t room = static_cast<std::size_t>(count) + 1;
  table.entries.reserve(room > kMostContests ? room : kMostContests);
}

// Makes the table hold count entries, each new one zero.
inline void resizeTable(ParticipantTable& table, int count) {
  table.entries.resize(static_cast<std::size_t>(count) + 1);
  table.count = static_cast<int16_t>(count);
}
