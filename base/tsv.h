#pragma once

#include <string>
#include <string_view>
#include <vector>

// One escaping rule for every field of tab-separated data the tools write
// and read. A field is written as the terminal shows it safely (see
// base/printable.h): a backslash becomes \\, a tab \t, an LF \n, a CR \r,
// every other byte that would act on a terminal or is not UTF-8 \xHH, and a
// '#' that would start a line (and so read as a header) \x23. Reading undoes
// exactly that, so every byte comes back as it was; a backslash before any
// other character stays as it is, so a field without escapes reads as
// written.
void appendTsvField(std::string& line, std::string_view field);

std::string decodeTsvField(std::string_view written);

// One line of a TSV file, without its LF or CR LF, and its 1-based number.
struct TsvLine {
  int number;
  std::string_view text;
};

// The lines that hold data: every line but empty ones and a first line that
// starts with '#', which is a header. A last line needs no line end.
std::vector<TsvLine> tsvDataLines(std::string_view text);

// The fields of a line, split at every tab and each read by the rule above.
std::vector<std::string> tsvFields(std::string_view line);
