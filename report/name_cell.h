#pragma once

#include <cstring>
#include <string_view>

#include "base/text.h"
#include "directory/directory.h"
#include "results/participant.h"

// Copies text to to and returns the end of the copy, for the writers of a
// row, which keep their end in a local that no byte copy can alias, so
// that the compiler holds it in a register rather than a length in memory.
inline char* copyText(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

// The entity of each byte that markup reads as its own, the same in HTML
// and in XML: &, <, >, " and '; empty for any other byte.
constexpr std::string_view markupEntity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

// Large enough for a link with both 50-byte fields fully escaped.
using NameCellText = Text<640>;

// What a Name cell shows, as text for a listing: the display name of the
// participant's directory entry at record (findEntry's answer), or for 0 the
// file name as the page keeps it.
inline std::string_view nameCellText(const Directory& directory, int record,
                                     std::string_view fileName) {
  return record != 0 ? view(directory.entries[record].displayName) : fileName;
}

// The participant's mailto link when the directory knows them, else the file
// name. A file name, display name or e-mail address can hold any byte, so the
// four that would change the page's markup, and the line ends that would
// split its lines, are written as entities.
NameCellText nameCell(const Directory& directory, const Participant& participant);

// The same cell written at to, which has room for sizeof(NameCellText::bytes),
// for the participant of the file fileName (as the page keeps it) whose
// directory entry is at record (findEntry's answer, 0 for none); returns
// its end.
char* writeNameCell(char* to, const Directory& directory, int record, std::string_view fileName);
