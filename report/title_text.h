#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of a part's title: contest.tsv is refused beyond it, and
// titleText shows no more of one.
constexpr std::size_t kMostTitleBytes = 100;

// A title as every page and chart shows it, one rule for HTML and for XML,
// so that standings.htm and standings.svg show the same text: the bytes as a
// terminal shows them safely (a control byte or one that is not UTF-8 as
// \xHH, base/printable.h; a backslash as itself), then &, <, >, " and ' as
// entities. A title is text, never markup: "&amp;" shows as written, and no
// byte of it can end the cell or make the XML unreadable.
std::string titleText(std::string_view title);
