#pragma once

#include <string>
#include <vector>

#include "directory/directory.h"
#include "programs/scoreboard-standings/contest_file.h"
#include "programs/scoreboard-standings/standings.h"
#include "report/page.h"

constexpr char kStandingsPath[] = "standings.htm";
// Beside each part's page, with --pages: the part's title, which the
// contest's page of the part includes as its heading.
constexpr char kPartTitlePath[] = "title.htm";

// standings.htm: one table to include in a page, every line ended by CR LF;
// a header row (Place, Name, each part's title, Total, and Award when
// awards are given) and a row a participant, in the ranked order. A name
// reaches it as the run writes it in its Name cell, a title by titleText
// (report/title_text.h), as the chart shows it. Written in page, whose room
// a part's page may have taken before, and returned as its text.
std::string_view formatStandings(const std::vector<Part>& parts, const Standings& standings,
                                 const Directory& directory, bool withAwards, PageText& page);

// The standings as tab-separated lines with a header, each field by the
// rule of base/tsv.h: place, matching name, the Name cell's text, each
// part's points (empty where the participant took no part), total, award.
std::string listStandings(const std::vector<Part>& parts, const Standings& standings,
                          const Directory& directory);

// title.htm: the part's title by titleText, as the standings' header shows
// it, and CR LF.
std::string formatPartTitle(const Part& part);
