#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "directory/directory.h"
#include "programs/common/people_table.h"

// Fills the directory from lines "key<TAB>display name<TAB>e-mail", ended by
// LF or CR LF; a first line that starts with '#' is a header, and empty lines
// are passed over. Each field is read by the escaping rule of base/tsv.h,
// so a field without backslashes is kept byte for byte. text is the file as
// readTable gives it (programs/common/people_table.h). Returns each line's
// problem; the directory is whole only when none is an error, and only then
// is the file written.
std::vector<TableProblem> parseDirectoryTsv(std::string_view text, bool allowDuplicates,
                                            Directory& directory);

// The TSV line of an entry, ended by LF, which parseDirectoryTsv reads back
// as the same entry whatever bytes its texts hold.
std::string tsvLine(const DirectoryEntry& entry);
