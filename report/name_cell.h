#pragma once

#include "base/text.h"
#include "directory/directory.h"
#include "results/participant.h"

// Large enough for a link with both 50-byte fields fully escaped.
using NameCellText = Text<640>;

// The participant's mailto link when the directory knows them, else the file
// name. A file name, display name or e-mail address can hold any byte, so the
// four that would change the page's markup, and the line ends that would
// split its lines, are written as entities.
NameCellText nameCell(const Directory& directory, const Participant& participant);

// The most bytes of text that htmlSafe takes: every one may become the longest entity.
constexpr std::size_t kMostHtmlSafeText = 100;

// Text as a Name cell writes a name, for the other texts of a page that come
// from outside: the same bytes written as the same entities.
NameCellText htmlSafe(std::string_view text);
