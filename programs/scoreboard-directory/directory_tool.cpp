/*
 * Builds the participant directory from a TSV file, or lists one as TSV. runDirectoryTool runs the
 * whole tool inside runProgram; runAsAsked reads the command line, answers help and version, and
 * picks build or list. A build goes from text to a checked Directory in memory, then to encoded
 * bytes, and only then touches the target, through a Replacement. A listing decodes one record at
 * a time and prints as it goes, so its output can precede an error status.
 */
#include "programs/scoreboard-directory/directory_tool.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/append_all.h"
#include "directory/directory.h"
#include "platform/replacement.h"
#include "platform/system_error.h"
#include "programs/common/fatal_stop.h"
#include "programs/common/option_reader.h"
#include "programs/common/owner_words.h"
#include "programs/common/program.h"
#include "programs/common/whole_file.h"
#include "programs/scoreboard-directory/tsv.h"

namespace {

constexpr std::string_view kProgram = "scoreboard-directory";
constexpr std::string_view kUsage =
    "Usage: scoreboard-directory build [--allow-duplicates] FILE.tsv DB\n"
    "       scoreboard-directory list DB\n";
// The help, with the limits from their constants.
std::string help() {
  return std::string(kUsage) +
         "\n"
         "Write the participant directory that scoreboard reads as " +
         shownPath(kDirectoryPath) +
         ", or list it.\n"
         "\n"
         "  build  reads FILE.tsv ('-' for standard input), one participant a line:\n"
         "         key<TAB>display name<TAB>e-mail, and writes DB only when every line is\n"
         "         good; the key is the result file's name without .TXT, at most " +
         number(kKeyBytes) +
         " bytes;\n"
         "         names and addresses at most " +
         number(kFieldBytes) + " bytes; at most " + number(kMaxDirectoryEntries) +
         " lines; a first line\n"
         "         starting with # is a header; \\t, \\n, \\r, \\\\ and \\xHH stand for\n"
         "         the bytes they name\n"
         "  --allow-duplicates  lets a later key win over an earlier one that differs\n"
         "         from it only in ASCII letter case, as scoreboard does\n"
         "  list   prints DB as such lines, escaped so that build reads them back\n"
         "\n"
         "Exit status: 0 done, 1 a bad line or a file that cannot be read or written\n"
         "(each said on standard error), 2 a wrong command line, 203 not enough memory\n"
         "(\"Runtime error 203 at 0002:0000.\"; DB keeps its old content), 255 a\n"
         "keyboard break.\n";
}

// The longest line of a record: every byte of its fields written as \xHH,
// two tabs and CR LF.
constexpr std::size_t kLongestTsvLine = 4 * (kKeyBytes + 2 * kFieldBytes) + 2 + 2;
// With keys of 8 bytes and fields of 50, the longest line is 4 * 108 + 4 = 436 bytes; 32768 of
// them, header included, take 14,286,848 bytes, under the 16,777,216 of kLargestTsv. Raising a
// limit without the cap stops the compilation.
static_assert(kLargestTsv >= (kMaxDirectoryEntries + 1) * kLongestTsvLine);

// The TSV's limits, and db.dat's, which every record of a directory fits.
const TableKind kTable = {
    kProgram, kLargestTsv, std::to_string(kMaxDirectoryEntries) + " records", {}};

// An error about a file as a whole.
void complain(Platform& platform, std::string_view file, std::string message) {
  sayProblems(platform, kProgram, file, {{0, std::move(message)}});
}

// path ends up with either its old content or all of the new, and is not
// created at all when writing fails.
Error replaceFile(Platform& platform, const char* path, const std::string& bytes) {
  // Owns the unfinished file, so each early return below abandons it and leaves path as it was.
  Replacement replacement(platform);
  if (Error error = beginReplacement(replacement, path, MissingTarget::kLeaveMissing);
      failed(error))
    return error;
  return finishReplacement(replacement, bytes.data(), bytes.size());
}

// Gives the content of db.dat: the records end to end, with no header or count, so a reader finds
// their number from the size alone.
std::string encodeDirectory(const Directory& directory) {
  std::string bytes;
  // Entries are numbered from 1, so the loop includes count itself.
  for (int position = 1; position <= directory.count; ++position) {
    unsigned char record[kRecordSize];
    encodeRecord(directory.entries[position], record);
    bytes.append(reinterpret_cast<const char*>(record), kRecordSize);
  }
  return bytes;
}

// Reads, checks and reports everything before the target is opened, so bad input cannot disturb an
// existing dbPath.
int build(Platform& platform, const char* tsvPath, const char* dbPath, bool allowDuplicates) {
  std::string text;
  std::vector<TableProblem> problems;
  bool read = readTable(platform, tsvPath, kTable, &text, &problems);
  Directory directory;
  if (read) {
    // The lines' problems go after those of the file as a whole, such as a dropped byte-order
    // mark, and all are said together.
    std::vector<TableProblem> lines = parseDirectoryTsv(text, allowDuplicates, directory);
    problems.insert(problems.end(), lines.begin(), lines.end());
  }
  // Said before the decision to stop, since warnings must be shown even when the build goes on.
  sayProblems(platform, kProgram, tsvPath, problems);
  if (!read || anyError(problems)) return kToolBadInput;
  // The argument is encoded in full before replaceFile starts, so running out of memory there
  // happens with no replacement open.
  if (Error error = replaceFile(platform, dbPath, encodeDirectory(directory)); failed(error)) {
    Message cause{};
    appendCause(cause, error);
    appendOwners(cause, &platform, error, dbPath);
    complain(platform, dbPath, joined({"cannot write: ", view(cause)}));
    return kToolBadInput;
  }
  return kToolSuccess;
}

// Prints every whole record before judging the file, so a damaged or overfull directory still
// shows what it holds.
int list(Platform& platform, const char* dbPath) {
  std::string bytes;
  WholeFileStep step;
  // The cap is the TSV's 16 MiB, far above the 3,637,137 bytes of 32767 records of 111, so a
  // directory with too many records can still be read and listed.
  if (Error error = readWholeFile(platform, dbPath, kTable.mostBytes, &bytes, &step);
      failed(error)) {
    complain(platform, dbPath, wholeFileProblem(platform, dbPath, step, error, kTable));
    return kToolBadInput;
  }
  // The division drops a short tail: 116 bytes give one record, and the 5 left over are reported
  // after the loop.
  std::size_t records = bytes.size() / kRecordSize;
  for (std::size_t i = 0; i < records; ++i) {
    unsigned char record[kRecordSize];
    bytes.copy(reinterpret_cast<char*>(record), kRecordSize, i * kRecordSize);
    platform.writeConsole(tsvLine(decodeRecord(record)));
  }
  if (bytes.size() % kRecordSize != 0) {
    complain(platform, dbPath,
             joined({"ends in a record of ", std::to_string(bytes.size() % kRecordSize),
                     " bytes; every record has ", std::to_string(kRecordSize)}));
    return kToolBadInput;
  }
  // Reached only when the size is a multiple of the record size, so a file with both faults gets
  // the message about its tail alone.
  if (records > kMaxDirectoryEntries) {
    complain(platform, dbPath,
             joined({"holds ", std::to_string(records), " records; scoreboard reads at most ",
                     std::to_string(kMaxDirectoryEntries)}));
    return kToolBadInput;
  }
  return kToolSuccess;
}

int wrongCommandLine(Platform& platform, std::string_view problem) {
  sayWrongCommandLine(platform, kProgram, problem);
  return kToolUsage;
}

// The command and its files, in the order given; the option may stand anywhere.
struct ToolCommandLine {
  std::vector<const char*> words;  // the command, then its files
  bool allowDuplicates = false;
};

// Returns false once the reader holds a problem; line may then be filled only in part and is not
// to be used.
bool readToolCommandLine(OptionReader& reader, ToolCommandLine& line) {
  while (nextArgument(reader)) {
    if (!isOption(argumentAt(reader))) {
      // Keeps the pointer into argv, not a copy, so the words live as long as argv does. A lone
      // '-' must land here too, as build takes it for standard input.
      line.words.push_back(reader.argv[reader.at]);
    } else if (takeFlag(reader, "--allow-duplicates")) {
      line.allowDuplicates = true;
    } else {
      refuseOption(reader);
    }
  }
  return reader.problem.length == 0;
}

// The order of the checks decides which message wins: a refused option comes before help, and help
// before a missing command, so --help works alone.
int runAsAsked(Platform& platform, int argc, const char* const* argv) {
  OptionReader reader = startOptions(argc, argv);
  ToolCommandLine line;
  if (!readToolCommandLine(reader, line)) return wrongCommandLine(platform, view(reader.problem));
  if (reader.request != Request::kNone) {
    answer(platform, reader.request, kProgram, help());
    return kToolSuccess;
  }
  const std::vector<const char*>& words = line.words;
  if (words.empty()) return wrongCommandLine(platform, "no command: build or list");
  // As a string_view the command is compared by its characters; two const char* would be compared
  // by address.
  std::string_view command = words[0];
  if (command == "build") {
    if (words.size() == 3) return build(platform, words[1], words[2], line.allowDuplicates);
    return wrongCommandLine(platform,
                            "build takes two files, the TSV file to read and the directory file "
                            "to write");
  }
  // Checked before the number of files, so a list with both mistakes is told about the option.
  if (command == "list" && line.allowDuplicates)
    return wrongCommandLine(platform, "--allow-duplicates is build's alone");
  if (command == "list") {
    if (words.size() == 2) return list(platform, words[1]);
    return wrongCommandLine(platform, "list takes one file, the directory file to list");
  }
  Message problem{};
  append(problem, "unknown command ");
  appendQuoted(problem, command);
  append(problem, ": build or list");
  return wrongCommandLine(platform, view(problem));
}

}  // namespace

// A break while db.dat is being replaced, or an allocation that fails,
// leaves the old one and no temporary file: the replacement's owner
// abandons it on the way out.
int runDirectoryTool(Platform& platform, int argc, const char* const* argv) {
  // Names what the memory was for; runProgram is given it for the stop that reports an allocation
  // failure.
  const MemoryUse memory{kPhaseDirectoryLoad, "the participant directory"};
  return runProgram(platform, kProgram, memory, [&]() -> Ending {
    return {runAsAsked(platform, argc, argv), {}};
  });
}
