#include "report/page.h"

#include <array>
#include <charconv>
#include <cstring>
#include <span>

#include "platform/dos_error.h"
#include "run/fatal_stop.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

constexpr std::string_view kHeaderRows[] = {
    "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\"style=\"border-collapse: collapse\" "
    "width=\"100%\" align=\"center\" bordercolor=\"#000000\">",
    "<tr>",
    "  <td width=\"200\" align=\"center\">Name</td>",
};
constexpr std::string_view kMarksHeaderOpen =
    "  <td width=\"90%\" align=\"center\" nowrap><font face=\"Courier New\" style=\"font-size: "
    "x-small;\">";
constexpr std::string_view kCellFontClose = "</font></td>";
constexpr std::string_view kHeaderTail[] = {
    "  <td width=\"50\" align=\"right\">Total</td>",
    "</tr>",
};

// A participant's five lines are these texts with the name cell, the marks and
// the total between them: four copies a row rather than one a piece of markup.
constexpr std::string_view kRowToName = "<tr>\r\n  <td align=\"left\" nowrap>";
constexpr std::string_view kRowNameToMarks =
    "</td>\r\n"
    "  <td align=\"center\" nowrap><font face=\"Courier New\" style=\"font-size: x-small;\">";
constexpr std::string_view kRowMarksToTotal = "</font></td>\r\n <td align=\"right\">";
constexpr std::string_view kRowAfterTotal = "</td>\r\n</tr>\r\n";

constexpr std::string_view kLegendRows[] = {
    "<tr>",
    "  <td colspan=\"3\"><table border=0 cellpadding=0 cellspacing=0 width=100%>",
    "  <tr>",
    "    <td width=\"25%\" align=\"center\">.<br />means<br />PASSED</td>",
    "    <td width=\"25%\" align=\"center\">T<br />means<br />TIME LIMIT EXCEEDED</td>",
    "    <td width=\"25%\" align=\"center\">F<br />means<br />OFILE NOT FOUND</td>",
    "    <td width=\"25%\" align=\"center\">O<br />means<br />RESULT NOT OPTIMAL</td>",
    "  </tr></table></td>",
    "</tr>",
    "</table>",
};

constexpr std::string_view kNumbers =
    "  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20";
constexpr std::string_view kSpaceEntity = "&nbsp;";

// Every test takes three character cells, as each number of the column header
// does: the entity, a space, and a full stop for a pass or the reason's letter.
constexpr std::size_t kMarkSize = 8;
using Mark = std::array<char, kMarkSize>;

// The letter of a test that was not passed, indexed by code + 1.
constexpr char markLetters[] = {'T', 'F', 'O'};
// A code outside -1 to 1 has no letter of its own.
constexpr char kUnknownMarkLetter = '?';

constexpr Mark markWithLetter(char letter) { return {'&', 'n', 'b', 's', 'p', ';', ' ', letter}; }

constexpr Mark kPassMark = markWithLetter('.');
constexpr Mark kReasonMarks[] = {markWithLetter(markLetters[0]), markWithLetter(markLetters[1]),
                                 markWithLetter(markLetters[2])};
constexpr Mark kUnknownReasonMark = markWithLetter(kUnknownMarkLetter);

const char* markOf(const TestResult& result) {
  if (result.status == 1) return kPassMark.data();
  if (result.code < -1 || result.code > 1) return kUnknownReasonMark.data();
  return kReasonMarks[result.code + 1].data();
}

void appendLine(PageText& page, std::string_view line) {
  append(page, line);
  append(page, kCrLf);
}

void appendLines(PageText& page, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) appendLine(page, line);
}

template <std::size_t Capacity>
void appendCellLine(PageText& page, std::string_view open, const Text<Capacity>& content,
                    std::string_view close) {
  append(page, open);
  append(page, view(content));
  append(page, close);
  append(page, kCrLf);
}

void appendRow(PageText& page, const Participant& participant, const Settings& settings,
               const Directory& directory) {
  char digits[16];
  auto total = std::to_chars(digits, digits + sizeof digits, participant.total);
  append(page, kRowToName);
  append(page, view(nameCell(directory, participant)));
  append(page, kRowNameToMarks);
  append(page, view(marksOf(participant, settings)));
  append(page, kRowMarksToTotal);
  append(page, std::string_view(digits, static_cast<std::size_t>(total.ptr - digits)));
  append(page, kRowAfterTotal);
}

Location pageCreation() { return {kPhasePageCreation, 0}; }
Location pageWriting() { return {kPhasePageWriting, 0}; }

}  // namespace

ColumnHeader buildColumnHeader() {
  ColumnHeader header;
  assign(header, kNumbers);
  for (;;) {
    std::string_view text = view(header);
    std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return header;
    ColumnHeader rest;
    assign(rest, text.substr(space + 1));
    header.length = space;
    append(header, kSpaceEntity);
    append(header, view(rest));
  }
}

MarksText marksOf(const Participant& participant, const Settings& settings) {
  static_assert(kMaxTests * kMarkSize <= sizeof(MarksText::bytes), "marks are never cut");
  MarksText marks;
  int testCount = settings.testCount < kMaxTests ? settings.testCount : kMaxTests;
  char* to = marks.bytes;  // a local end, which the byte copies cannot alias
  for (int test = 1; test <= testCount; ++test, to += kMarkSize) {
    std::memcpy(to, markOf(participant.results[test]), kMarkSize);
  }
  marks.length = static_cast<std::size_t>(to - marks.bytes);
  return marks;
}

void formatPage(const Settings& settings, const ParticipantTable& table, const Directory& directory,
                const ColumnHeader& header, PageText& page) {
  constexpr std::size_t kEmptyPage = 973;
  constexpr std::size_t kLongestRow = kRowToName.size() + sizeof(NameCellText::bytes) +
                                      kRowNameToMarks.size() + kMaxTests * kMarkSize +
                                      kRowMarksToTotal.size() + 11 + kRowAfterTotal.size();
  static_assert(kEmptyPage + kMaxParticipants * kLongestRow <= sizeof(PageText::bytes),
                "no page is ever cut");
  page.length = 0;
  appendLines(page, kHeaderRows);
  appendCellLine(page, kMarksHeaderOpen, header, kCellFontClose);
  appendLines(page, kHeaderTail);
  for (int position = 1; position <= table.count; ++position) {
    appendRow(page, table.entries[position], settings, directory);
  }
  appendLines(page, kLegendRows);
}

void createPage(Platform& platform, PageFile& page) {
  stopOnFailure(beginReplacement(platform, kPagePath, page), pageCreation());
}

void writePage(Platform& platform, PageFile& page, const PageText& text) {
  stopOnFailure(finishReplacement(platform, page, text.bytes, text.length), pageWriting());
}

void discardPage(Platform& platform, PageFile& page) { abandonReplacement(platform, page); }
