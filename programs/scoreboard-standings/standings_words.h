#pragma once

#include <string_view>

#include "base/error.h"
#include "programs/common/stop_words.h"
#include "programs/scoreboard-standings/contest_file.h"
#include "programs/scoreboard-standings/standings.h"
#include "results/scan.h"

// What scoreboard-standings says, each on standard error in the form every
// program's words take.

constexpr std::string_view kStandingsProgram = "scoreboard-standings";
// A part's folder holds the contest's directory file one level up, as its ../db.dat.
constexpr char kContestDirectoryPath[] = "db.dat";

// "FILE:LINE: KIND: WHAT", or "scoreboard-standings: FILE: KIND: WHAT".
void sayAt(Platform& platform, std::string_view file, int line, std::string_view kind,
           std::string_view what);

// A part's folder that cannot be listed, named at its line of contest.tsv.
void sayUnreadableFolder(Platform& platform, const Part& part, const Error& error);

// What a part's run of scoreboard would stop with, and where; with
// --pages, that the part's page stays as that run leaves it.
void sayRunStop(Platform& platform, const Part& part, const Error& error, bool pages);

// Why a scored part could not be added to the standings.
void sayNotAdded(Platform& platform, const Part& part, const WholeNames& names,
                 const PartAdded& added);

// Standings that a part keeps from being made, said where the other parts'
// pages are written all the same.
void sayStandingsKept(Platform& platform, bool chart);
