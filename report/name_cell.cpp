#include "report/name_cell.h"

#include <array>
#include <cstring>

namespace {

// A name's '&' stays as it is, as the page has always written it, so that
// a display name may hold an entity of its own.
constexpr std::string_view htmlEntity(char c) {
  switch (c) {
    case '&':
      return {};
    // A Linux file name can hold line ends; raw, they would split the page's lines.
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return markupEntity(c);
  }
}

// Every byte of every name passes here, so the common answer is one table look-up.
constexpr auto kNeedsEntity = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = !htmlEntity(static_cast<char>(byte)).empty();
  return table;
}();

constexpr std::size_t kLongestEntity = 6;

bool anyNeedsEntity(std::string_view text) {
  bool any = false;
#pragma GCC unroll 4  // every byte of every name passes here
  for (char c : text) any |= kNeedsEntity[static_cast<unsigned char>(c)];
  return any;
}

// Writes text at to with the bytes of kNeedsEntity as entities, and returns
// the end; to has room for every byte of text to become the longest entity.
// Names rarely hold such a byte, so the whole text is copied at once when
// none is there.
char* writeHtmlSafe(char* to, std::string_view text) {
  if (!anyNeedsEntity(text)) return copyText(to, text);
  for (char c : text) {
    if (!kNeedsEntity[static_cast<unsigned char>(c)]) {
      *to++ = c;
      continue;
    }
    to = copyText(to, htmlEntity(c));
  }
  return to;
}

constexpr std::string_view kLinkOpen = "<a href='mailto:";
constexpr std::string_view kLinkToName = "'>";
constexpr std::string_view kLinkClose = "</a>";

static_assert(sizeof(NameCellText::bytes) >= kLinkOpen.size() + kLinkToName.size() +
                                                 kLinkClose.size() +
                                                 2 * kFieldBytes * kLongestEntity,
              "a link with both fields escaped at their longest fits the cell");
static_assert(sizeof(NameCellText::bytes) >= kShownNameBytes * kLongestEntity,
              "a file name escaped at its longest fits the cell");

}  // namespace

char* writeNameCell(char* to, const Directory& directory, int record, std::string_view fileName) {
  if (record == 0) return writeHtmlSafe(to, fileName);
  const DirectoryEntry& entry = directory.entries[record];
  to = copyText(to, kLinkOpen);
  to = writeHtmlSafe(to, view(entry.email));
  to = copyText(to, kLinkToName);
  to = writeHtmlSafe(to, view(entry.displayName));
  return copyText(to, kLinkClose);
}

NameCellText nameCell(const Directory& directory, const Participant& participant) {
  NameCellText cell;
  int record = findEntry(directory, view(participant.fileName));
  cell.length = static_cast<std::size_t>(
      writeNameCell(cell.bytes, directory, record, view(participant.fileName)) - cell.bytes);
  return cell;
}
