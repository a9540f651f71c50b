#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "base/error.h"
#include "base/text.h"
#include "directory/directory.h"
#include "platform/replacement.h"
#include "results/participant.h"
#include "results/settings.h"

constexpr char kPagePath[] = "index.htm";

// The first line of every page, by which a page a run wrote is told.
constexpr std::string_view kPageFirstLine =
    "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\"style=\"border-collapse: collapse\" "
    "width=\"100%\" align=\"center\" bordercolor=\"#000000\">";

// Room for the 20 marks of 8 bytes that a row has at most, so marks are never cut.
using MarksText = Text<255>;
// The whole page, in one buffer made as large as its rows can be, so that
// rows are appended without a check or a copy of the page.
struct PageText {
  std::unique_ptr<char[]> bytes;
  std::size_t length = 0;
  std::size_t capacity = 0;
};

inline std::string_view view(const PageText& page) { return {page.bytes.get(), page.length}; }

// The numbers 1 to 20 over the marks column, with "&nbsp;" for every space.
std::string_view columnHeader();

MarksText marksOf(const Participant& participant, const Settings& settings);

// The letter a mark ends in: '.' for a pass, else T, F or O by the reason
// code, or '?' for a code without a letter.
char markLetter(const TestResult& result);

// The page of the entries at the positions of order, in its order, as
// rankedOrder gives them: the records themselves are never moved.
void formatPage(const Settings& settings, const ParticipantTable& table, std::span<const int> order,
                const Directory& directory, PageText& page);

// Checks that "index.htm" can be replaced, creates it empty when it is
// missing (so a run that stops leaves an empty page, as the old tool did),
// and opens the file that will replace it, before any result file is read.
Error preparePage(Replacement& page);

// Writes the page into the file preparePage opened, flushes it to disk and
// renames it over "index.htm", so readers only ever see the old page or the
// whole new one.
Error writePage(Replacement& page, const PageText& text);
