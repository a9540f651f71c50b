#include "report/name_cell.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::string_view htmlEntity(char c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    // A Linux file name can hold line ends; raw, they would split the page's lines.
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return {};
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

// Writes text with the bytes of kNeedsEntity as entities; out has room for
// every byte of text to become the longest entity. Names rarely hold such a
// byte, so the whole text is copied at once when none is there.
template <std::size_t Capacity>
void appendHtmlSafe(Text<Capacity>& out, std::string_view text) {
  if (text.size() * kLongestEntity > Capacity - out.length) std::abort();
  if (!anyNeedsEntity(text)) {
    append(out, text);
    return;
  }
  char* to = out.bytes + out.length;
  for (char c : text) {
    if (!kNeedsEntity[static_cast<unsigned char>(c)]) {
      *to++ = c;
      continue;
    }
    std::string_view entity = htmlEntity(c);
    std::memcpy(to, entity.data(), entity.size());
    to += entity.size();
  }
  out.length = static_cast<std::size_t>(to - out.bytes);
}

}  // namespace

NameCellText nameCell(const Directory& directory, const Participant& participant) {
  static_assert(sizeof(NameCellText::bytes) >=
                    std::string_view("<a href='mailto:'></a>").size() + 2 * 50 * kLongestEntity,
                "a link with both fields escaped at their longest fits the cell");
  NameCellText cell;
  cell.length = 0;
  int position = findEntry(directory, view(participant.fileName));
  if (position == 0) {
    appendHtmlSafe(cell, view(participant.fileName));
    return cell;
  }
  const DirectoryEntry& entry = directory.entries[position];
  append(cell, "<a href='mailto:");
  appendHtmlSafe(cell, view(entry.email));
  append(cell, "'>");
  appendHtmlSafe(cell, view(entry.displayName));
  append(cell, "</a>");
  return cell;
}

NameCellText htmlSafe(std::string_view text) {
  static_assert(kMostHtmlSafeText * kLongestEntity <= sizeof(NameCellText::bytes));
  NameCellText safe;
  safe.length = 0;
  appendHtmlSafe(safe, text.substr(0, kMostHtmlSafeText));
  return safe;
}
