#pragma once

#include <string>
#include <vector>

#include "directory/directory.h"
#include "platform/platform.h"
#include "programs/scoreboard-check/findings.h"
#include "results/participant.h"
#include "results/scan.h"
#include "results/settings.h"

// The checks of the contest as a whole, around the scan's: the directory
// file, the page, and how the participants reach the page.

// Loads the directory as a run does; false when a run would stop there.
bool checkDirectory(Platform& platform, Findings& findings, const Settings& settings,
                    Directory& directory);
// Tier arguments a run takes as they are but that are seldom meant: points
// that a passed test takes off, and a first tier past the last test.
void checkTiers(const Settings& settings, Findings& findings);
// Records whose keys differ only in ASCII letter case.
void checkTwins(const Directory& directory, Findings& findings);
// Whether the page could be replaced, as a run begins to, creating nothing.
void checkPage(Platform& platform, Findings& findings, const Settings& settings);
// How the names reach the page: cut to 12 bytes, or without a record.
void checkNames(const ParticipantTable& table, const Directory& directory, const WholeNames& names,
                bool directoryHasRecords, Findings& findings);
void checkUnmatchedRecords(const ParticipantTable& table, const Directory& directory,
                           Findings& findings);
// A run in the wrong folder publishes an empty table; say where it looks.
void checkSomeoneTakesPart(const ParticipantTable& table, Findings& findings);
// Participants of equal total in the ranked table.
void noteTies(const ParticipantTable& ranked, const WholeNames& names, Findings& findings);
