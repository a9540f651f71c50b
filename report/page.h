#pragma once

#include "directory/directory.h"
#include "platform/platform.h"
#include "platform/replacement.h"
#include "results/participant.h"
#include "run/settings.h"
#include "run/text.h"

constexpr char kPagePath[] = "index.htm";

// The numbers 1 to 20 over the marks column, with "&nbsp;" for every space.
using ColumnHeader = Text<255>;
// At most 20 marks of 8 bytes each; a longer text would keep its first 255.
using MarksText = Text<255>;
// Room for 100 rows with every name cell at its escaped maximum.
using PageText = Text<128 * 1024>;

// The page being replaced and the temporary file that will replace it.
using PageFile = Replacement;

ColumnHeader buildColumnHeader();

MarksText marksOf(const Participant& participant, const Settings& settings);

void formatPage(const Settings& settings, const ParticipantTable& table, const Directory& directory,
                const ColumnHeader& header, PageText& page);

// Checks that "index.htm" can be replaced and opens the file that will replace
// it, before any result file is read. Ends the run through fatalStop on failure.
void createPage(Platform& platform, PageFile& page);

// Writes the page into the temporary file, flushes it to disk and renames it
// over "index.htm", so readers only ever see the old page or the whole new one.
void writePage(Platform& platform, PageFile& page, const PageText& text);

// After a stop: the temporary file goes, and "index.htm" keeps what it held.
void discardPage(Platform& platform, PageFile& page);
