#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "directory/directory.h"

// The parts one after another. (Building messages with operator+ on literals
// trips a false -Wrestrict warning in GCC 12.)
std::string joined(std::initializer_list<std::string_view> parts);

// What is wrong with one line of a TSV file, said for the person who wrote it.
struct TsvProblem {
  int line;
  std::string message;
};

// Fills the directory from lines "key<TAB>display name<TAB>e-mail", ended by
// LF or CR LF; a first line that starts with '#' is a header, and empty lines
// are passed over. Every byte of a field is kept as it is. Returns each bad
// line's problem; the directory is whole only when there are none.
std::vector<TsvProblem> parseDirectoryTsv(std::string_view text, bool allowDuplicates,
                                          Directory& directory);

// The TSV line of an entry, ended by LF.
std::string tsvLine(const DirectoryEntry& entry);
