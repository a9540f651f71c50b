#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "directory/directory.h"

// The parts one after another. (Building messages with operator+ on literals
// trips a false -Wrestrict warning in GCC 12.)
std::string joined(std::initializer_list<std::string_view> parts);

// What is wrong with one line of a TSV file, said for the person who wrote it:
// an error keeps the file from being written, a warning does not.
struct TsvProblem {
  int line;
  std::string message;
  bool warning = false;
};

// Fills the directory from lines "key<TAB>display name<TAB>e-mail", ended by
// LF or CR LF; a first line that starts with '#' is a header, and empty lines
// are passed over. Each field is read by the escaping rule of base/tsv.h,
// so a field without backslashes is kept byte for byte. Returns each line's
// problem; the directory is whole only when none is an error.
std::vector<TsvProblem> parseDirectoryTsv(std::string_view text, bool allowDuplicates,
                                          Directory& directory);

// Whether any of the problems keeps the file from being written.
bool anyError(const std::vector<TsvProblem>& problems);

// The TSV line of an entry, ended by LF, which parseDirectoryTsv reads back
// as the same entry whatever bytes its texts hold.
std::string tsvLine(const DirectoryEntry& entry);
