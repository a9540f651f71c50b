#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "programs/common/whole_file.h"

// The tables people write for the tools, a record a line of fields
// separated by tabs: the participant directory's TSV and the contest's
// contest.tsv. One reading of such a file and one set of words about it.

// What is wrong with a table, for the person who wrote it: an error keeps
// what it is read for from being made, a warning does not.
struct TableProblem {
  int line;  // 1-based; 0 for the file as a whole
  std::string message;
  bool warning = false;
};

bool anyError(const std::vector<TableProblem>& problems);

// What a kind of table is, for its reading and the words about it.
struct TableKind {
  std::string_view program;  // the program that reads it
  std::size_t mostBytes;     // a larger file is not read to its end
  std::string holds;         // what mostBytes has room for, "32767 records"
  std::string_view hint;     // said after a file that cannot be opened, or empty
};

// The table at path ("-" for standard input) in *text, without the UTF-8
// byte-order mark that some editors start a file with (a warning at line 1:
// as part of the first field it would make it another). False when there is
// nothing to read the lines of: the file cannot be read, is larger than
// kind.mostBytes, or is UTF-16, which read byte by byte makes every line a
// puzzle of NULs; *problems then says why.
bool readTable(Platform& platform, const char* path, const TableKind& kind, std::string* text,
               std::vector<TableProblem>* problems);

// Why a whole file of a table's kind at path could not be read, as
// readTable says it, who owns what included.
std::string wholeFileProblem(Platform& platform, const char* path, WholeFileStep step,
                             const Error& error, const TableKind& kind);

// Each problem, in the form of every message about a place: "FILE:LINE:
// error: ..." at its line, "PROGRAM: FILE: warning: ..." for the file.
void sayProblems(Platform& platform, std::string_view program, std::string_view path,
                 const std::vector<TableProblem>& problems);

// The words about a table's fields, one form for every table.

// A field's text as the words show it: in quotes, printable, cut when long.
std::string quotedText(std::string_view text);

// "the title is longer than 100 bytes (101)"
std::string longerThan(std::string_view what, std::size_t most, std::size_t size);

// Only the 26 ASCII letters are folded when two fields are compared.
constexpr std::string_view kAsciiCaseAside = "ASCII letter case aside";

// "the folder 'APPLES' repeats the folder of line 1 (ASCII letter case aside)"
std::string repeatsLine(std::string_view what, std::string_view value, int line);

// "a 51st part: the standings take at most 50"
std::string oneTooMany(std::string_view what, int most, std::string_view takesAtMost);

// The fields of a line as written, each escape as it stands: the bytes the
// person's editor saved.
std::vector<std::string_view> writtenFields(std::string_view line);

// "the title 'Poir\xe9' is not UTF-8 (...); save it as UTF-8" for a field
// whose bytes as written are no UTF-8, empty for one that is: a page's texts
// are UTF-8, and such a byte is the mark of a file saved in another
// encoding, as Excel saves "Text (Tab delimited)" in Windows-1252. A byte
// written as \xHH is meant, and passes.
std::string notUtf8Problem(std::string_view what, std::string_view written);

// "expected folder, title and arguments separated by tabs, found 1 field"
std::string fieldCountProblem(std::string_view expected, std::size_t found);
