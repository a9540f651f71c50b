#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "programs/common/people_table.h"
#include "report/title_text.h"
#include "results/settings.h"

// The contest folder's list of its parts, one a line:
// folder<TAB>title<TAB>arguments.
constexpr char kContestPath[] = "contest.tsv";

// Enough for every problem or round of a contest, and few enough columns
// for a page; each part holds up to a run's own limit of participants.
constexpr int kMaxParts = 50;
// A name in a folder, as Linux and Windows allow it.
constexpr std::size_t kMostFolderBytes = 255;
// contest.tsv at its limits is a few tens of KiB.
constexpr std::size_t kLargestContestFile = 1 << 20;

// One part of the contest: a folder that scoreboard scores as its working
// directory, the title of its column, and the settings its run takes.
struct Part {
  std::string folder;
  std::string title;
  Settings settings;
  int line;  // of contest.tsv, for the words about the part
};

// Reads contest.tsv, as readContestFile gives it: LF or CR LF line ends, a
// first line that starts with '#' is a header, empty lines are passed over,
// and each field is read by the TSV rule of base/tsv.h. A line is a folder
// (one name directly in the contest folder), a title, and the part's
// arguments as scoreboard takes them: four integers, or none (an empty or
// missing third field) for the defaults. Fills parts in the file's order and
// returns every line's problem; parts are whole only when none is an error.
std::vector<TableProblem> parseContest(std::string_view text, std::vector<Part>& parts);

// contest.tsv read as every people's table is (programs/common/people_table.h),
// its problems said, and parsed: false when it has an error.
bool readContestFile(Platform& platform, std::vector<Part>& parts);
