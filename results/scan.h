#pragma once

#include <string_view>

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

// Fills the table from the result files of the working folder, in the
// order the folder lists them. A failure carries the position of
// the participant being read, or 0 when the folder itself failed; *place
// then says more.
Error scanResults(Platform& platform, const Settings& settings, ParticipantTable& table,
                  ScanPlace* place, ScanObserver* observer = nullptr);
