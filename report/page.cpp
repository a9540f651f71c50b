#include "report/page.h"

#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <vector>

#include "report/name_cell.h"

namespace {

constexpr std::string_view kHeaderRows[] = {
    kPageFirstLine,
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
// the total between them: four copies a row rather than one a piece of
// markup, since every row is written so.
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

constexpr std::size_t kColumnHeaderSize = [] {
  std::size_t size = 0;
  for (char c : kNumbers) size += c == ' ' ? kSpaceEntity.size() : 1;
  return size;
}();

// Every space of the numbers replaced by the entity, once, when the tool is built.
constexpr std::array<char, kColumnHeaderSize> kColumnHeader = [] {
  std::array<char, kColumnHeaderSize> header{};
  std::size_t at = 0;
  for (char c : kNumbers) {
    if (c != ' ') {
      header[at++] = c;
      continue;
    }
    for (char e : kSpaceEntity) header[at++] = e;
  }
  return header;
}();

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

// The marks of the tests a run reads, at to; returns their end.
char* writeMarks(char* to, const Participant& participant, const Settings& settings) {
  int testCount = settings.testCount < kMaxTests ? settings.testCount : kMaxTests;
  for (int test = 1; test <= testCount; ++test, to += kMarkSize) {
    std::memcpy(to, markOf(participant.results[test]), kMarkSize);
  }
  return to;
}

constexpr std::size_t kLongestTotal = std::string_view("-2147483648").size();
static_assert(kLongestTotal <= kLongestNumber);

// Asks for every cache line of a record, for a read that comes soon.
template <typename Record>
void prefetch(const Record& record) {
  const char* bytes = reinterpret_cast<const char*>(&record);
  for (std::size_t at = 0; at < sizeof record; at += 64) __builtin_prefetch(bytes + at);
}

// Written straight into the page, with no text of its own for the name or
// the marks, so that no byte of a row is copied twice.
void appendRow(PageText& page, const Participant& participant, int record, const Settings& settings,
               const Directory& directory) {
  char* to = page.bytes.get() + page.length;
  to = copyText(to, kRowToName);
  to = writeNameCell(to, directory, record, view(participant.fileName));
  to = copyText(to, kRowNameToMarks);
  to = writeMarks(to, participant, settings);
  to = copyText(to, kRowMarksToTotal);
  to = std::to_chars(to, to + kLongestTotal, participant.total).ptr;
  to = copyText(to, kRowAfterTotal);
  page.length = static_cast<std::size_t>(to - page.bytes.get());
}

}  // namespace

void startPageText(PageText& page, std::size_t capacity) {
  if (capacity > page.capacity) {
    page.bytes.reset(new char[capacity]);
    page.capacity = capacity;
  }
  page.length = 0;
}

void appendLines(PageText& page, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) appendLine(page, line);
}

char markLetter(const TestResult& result) { return markOf(result)[kMarkSize - 1]; }

std::string_view columnHeader() { return {kColumnHeader.data(), kColumnHeader.size()}; }

MarksText marksOf(const Participant& participant, const Settings& settings) {
  static_assert(kMaxTests * kMarkSize <= sizeof(MarksText::bytes), "marks are never cut");
  MarksText marks;
  marks.length =
      static_cast<std::size_t>(writeMarks(marks.bytes, participant, settings) - marks.bytes);
  return marks;
}

namespace {

// Room for the longest rows of count entries, and the header; only the bytes
// written take memory.
void startPage(PageText& page, int count) {
  constexpr std::size_t kEmptyPage = 973;
  constexpr std::size_t kLongestRow =
      kRowToName.size() + sizeof(NameCellText::bytes) + kRowNameToMarks.size() +
      kMaxTests * kMarkSize + kRowMarksToTotal.size() + kLongestTotal + kRowAfterTotal.size();
  startPageText(page, kEmptyPage + static_cast<std::size_t>(count) * kLongestRow);
  appendLines(page, kHeaderRows);
  appendCellLine(page, kMarksHeaderOpen, columnHeader(), kCellFontClose);
  appendLines(page, kHeaderTail);
}

}  // namespace

void formatPage(const Settings& settings, const ParticipantTable& table, std::span<const int> order,
                const Directory& directory, PageText& page) {
  startPage(page, static_cast<int>(order.size()));
  // In ranked order the rows read their records from all over the table
  // and the directory, and each read would wait for memory in turn. So
  // every entry's record is found first, in the table's own order, and each
  // row asks for the records of the row kAhead places on while it writes its
  // own, so that the waits overlap.
  std::vector<int> records(static_cast<std::size_t>(table.count) + 1);
  for (int position = 1; position <= table.count; ++position)
    records[position] = findEntry(directory, view(table.entries[position].fileName));
  constexpr std::size_t kAhead = 4;
  for (std::size_t place = 0; place < order.size(); ++place) {
    if (place + kAhead < order.size()) {
      const int ahead = order[place + kAhead];
      prefetch(table.entries[ahead]);
      prefetch(directory.entries[records[ahead]]);
    }
    const int position = order[place];
    appendRow(page, table.entries[position], records[position], settings, directory);
  }
  appendLines(page, kLegendRows);
}

Error preparePage(Replacement& page) {
  return beginReplacement(page, kPagePath, MissingTarget::kCreateEmpty);
}

Error writePage(Replacement& page, const PageText& text) {
  return finishReplacement(page, text.bytes.get(), text.length);
}
