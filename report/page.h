#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The writer of every table the tools write, a line at a time, each ended
// by CR LF, into a buffer made large enough first: startPageText makes room
// for capacity bytes (only the bytes written take memory) and empties it.
// Inline, so that the markup's texts are copied as the constants they are:
// a page is thousands of these lines.
constexpr std::string_view kCrLf = "\r\n";
void startPageText(PageText& page, std::size_t capacity);

inline void appendText(PageText& page, std::string_view text) {
  std::memcpy(page.bytes.get() + page.length, text.data(), text.size());
  page.length += text.size();
}

inline void appendLine(PageText& page, std::string_view line) {
  appendText(page, line);
  appendText(page, kCrLf);
}

void appendLines(PageText& page, std::span<const std::string_view> lines);

// open, content and close on one line: a cell.
inline void appendCellLine(PageText& page, std::string_view open, std::string_view content,
                           std::string_view close) {
  appendText(page, open);
  appendText(page, content);
  appendText(page, close);
  appendText(page, kCrLf);
}

// A cell of a number in decimal, of at most kLongestNumber bytes.
constexpr std::size_t kLongestNumber = std::string_view("-9223372036854775808").size();
inline void appendNumberCellLine(PageText& page, std::string_view open, int64_t number,
                                 std::string_view close) {
  appendText(page, open);
  char* to = page.bytes.get() + page.length;
  page.length = static_cast<std::size_t>(std::to_chars(to, to + kLongestNumber, number).ptr -
                                         page.bytes.get());
  appendText(page, close);
  appendText(page, kCrLf);
}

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
