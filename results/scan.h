#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/platform.h"
#include "results/participant.h"
#include "results/result_file.h"
#include "results/settings.h"

// "*.TXT" as the old file system matched it: any letter case, at least one byte before it.
bool isResultFileName(std::string_view name);

// Where the scan stopped, for the words shown to people.
struct ScanPlace {
  EntryName entry;  // the whole name of the result file being read; empty for the folder
  ResultPlace inFile;
};

// What a scan meets, for the checker: the run passes no observer and pays
// for the hooks only on the paths it rarely takes. With an observer, a
// failing result file is reported and the scan goes on with the next.
class ScanObserver : public ReadObserver {
 public:
  virtual void fileStarted(int position, const EntryName& name) = 0;
  virtual void fileFailed(int position, const Error& error, const ScanPlace& place) = 0;
};

// The whole names of the result files a scan read, by their position in
// it from 1, one after another in one text: the page keeps 12 bytes of a
// name, and whoever needs more (the standings, to match participants
// across parts) asks the scan to keep them.
struct WholeNames {
  std::string bytes;
  std::vector<uint32_t> ends = std::vector<uint32_t>(1);  // name p ends at ends[p]
};

inline void addWholeName(WholeNames& names, std::string_view name) {
  names.bytes.append(name);
  names.ends.push_back(static_cast<uint32_t>(names.bytes.size()));
}

inline std::string_view wholeName(const WholeNames& names, int position) {
  uint32_t start = names.ends[static_cast<std::size_t>(position) - 1];
  return {names.bytes.data() + start, names.ends[static_cast<std::size_t>(position)] - start};
}

// What a scan reads, and what it keeps beside the table.
struct ScanOf {
  const char* folder = ".";          // the working folder, or a folder in it
  WholeNames* wholeNames = nullptr;  // filled when given
};

// Fills the table from the result files of the folder, in the order the
// folder lists them, each opened in the folder its search reads. A failure
// carries the position of the participant being read, or 0 when the folder
// itself failed; *place then says more.
Error scanResults(Platform& platform, const Settings& settings, ParticipantTable& table,
                  ScanPlace* place, ScanObserver* observer = nullptr, const ScanOf& of = {});
