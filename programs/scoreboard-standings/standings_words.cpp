/*
 * Puts together what the program says about a contest's parts and passes it to sayAt, which adds
 * the program's name and hands it to sayAbout. The other functions build their text in a Message
 * and choose the file it is about: contest.tsv, a part's folder or one file in it. They report
 * only; what happens to the part is left to the caller.
 */
#include "programs/scoreboard-standings/standings_words.h"

#include <string>

#include "base/printable.h"
#include "platform/system_error.h"
#include "platform/system_words.h"
#include "programs/common/fatal_stop.h"
#include "programs/common/owner_words.h"
#include "programs/common/people_table.h"
#include "programs/common/program.h"
#include "programs/scoreboard-standings/standings_page.h"

void sayAt(Platform& platform, std::string_view file, int line, std::string_view kind,
           std::string_view what) {
  sayAbout(platform, kStandingsProgram, file, line, kind, what);
}

void sayUnreadableFolder(Platform& platform, const Part& part, const Error& error) {
  Message what{};
  append(what, "the part's folder ");
  appendQuoted(what, part.folder);
  bool missing = error.number == kFileNotFound || error.number == kPathNotFound;
  append(what, missing ? " is not in the contest folder: " : " cannot be read: ");
  appendCause(what, error);
  appendOwners(what, &platform, error, part.folder.c_str(), Failed::kTheFolder);
  sayAt(platform, kContestPath, part.line, "error", view(what));
}

void sayRunStop(Platform& platform, const Part& part, const Error& error, bool pages) {
  FatalStopLine line = formatFatalStopLine({error.number, kPhaseResultScan, error.position});
  Message what{};
  append(what, pages ? "its page keeps the old table, as a run of scoreboard in it stops: "
                     : "a run of scoreboard in it stops: ");
  std::string stop(view(line));
  // Relies on the formatted line ending in CR LF: the size is unsigned, so a line under 2 bytes
  // would wrap round.
  stop.resize(stop.size() - 2);  // without its CR LF
  append(what, stop);
  sayAt(platform, part.folder, 0, "note", view(what));
}

void sayNotAdded(Platform& platform, const Part& part, const WholeNames& names,
                 const PartAdded& added) {
  // Positions count within names, so these must be the names given to the addPart that refused.
  auto path = [&](int position) { return pathInFolder(part.folder, wholeName(names, position)); };
  Message what{};
  if (added.kind == PartAdded::kSameParticipant) {
    append(what, "is the same participant as ");
    appendShownPath(what, path(added.earlierPosition));
    append(what, " (");
    append(what, kAsciiCaseAside);
    append(what, "); a part holds one file a participant");
  } else {
    append(what, "a participant beyond the standings' limit of ");
    appendNumber(what, kMaxStandingsRows);
    append(what, " across the parts");
  }
  sayAt(platform, path(added.position), 0, "error", view(what));
}

void sayStandingsKept(Platform& platform, bool chart) {
  sayAt(platform, kStandingsPath, 0, "note",
        chart ? "keeps the old standings, and standings.svg the old chart"
              : "keeps the old standings");
}
