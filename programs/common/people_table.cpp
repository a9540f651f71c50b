/*
 * Reads a table file whole and supplies the wording for what can be wrong in it. readTable loads
 * the text, refuses UTF-16 and drops a byte-order mark, noting its findings as TableProblem
 * entries. sayProblems reports such a list, and anyError tells whether it holds more than
 * warnings. The remaining helpers split a line into fields and build single messages.
 */
#include "programs/common/people_table.h"

#include "base/append_all.h"
#include "base/printable.h"
#include "platform/system_error.h"
#include "programs/common/owner_words.h"
#include "programs/common/program.h"

// False for an empty list as well as for one of warnings alone.
bool anyError(const std::vector<TableProblem>& problems) {
  for (const TableProblem& problem : problems) {
    if (!problem.warning) return true;
  }
  return false;
}

std::string wholeFileProblem(Platform& platform, const char* path, WholeFileStep step,
                             const Error& error, const TableKind& kind) {
  // The shift by 20 turns bytes into whole MiB: 1048576 gives 1. The size limit is explained by
  // itself, without the system's cause or the owners.
  if (step == WholeFileStep::kTooLarge)
    return joined({"is larger than ", std::to_string(kind.mostBytes >> 20), " MiB, more than ",
                   kind.holds, " need"});
  Message cause{};
  appendCause(cause, error);
  appendOwners(cause, &platform, error, path);
  bool opening = step == WholeFileStep::kOpening;
  std::string problem = joined({opening ? "cannot open it: " : "cannot read it: ", view(cause)});
  // The hint is about opening, so a failure while reading goes without it.
  if (opening && !kind.hint.empty()) problem = joined({problem, " (", kind.hint, ")"});
  return problem;
}

bool readTable(Platform& platform, const char* path, const TableKind& kind, std::string* text,
               std::vector<TableProblem>* problems) {
  problems->clear();
  WholeFileStep step;
  if (Error error = readWholeFile(platform, path, kind.mostBytes, text, &step); failed(error)) {
    problems->push_back({0, wholeFileProblem(platform, path, step, error, kind)});
    return false;
  }
  if (startsAsUtf16(*text)) {
    problems->push_back(
        {0, joined({"is UTF-16, which ", kind.program, " cannot read; save it as UTF-8"})});
    return false;
  }
  // Left in place, the mark would become part of the first line's text.
  if (text->starts_with(kByteOrderMark)) {
    text->erase(0, kByteOrderMark.size());
    problems->push_back({1, "dropped the UTF-8 byte-order mark at its start", true});
  }
  return true;
}

void sayProblems(Platform& platform, std::string_view program, std::string_view path,
                 const std::vector<TableProblem>& problems) {
  for (const TableProblem& problem : problems)
    sayAbout(platform, program, path, problem.line, problem.warning ? "warning" : "error",
             problem.message);
}

// Returns a copy, since a view of the local Message would dangle.
std::string quotedText(std::string_view text) {
  Message out{};
  appendQuoted(out, text);
  return std::string(view(out));
}

std::string longerThan(std::string_view what, std::size_t most, std::size_t size) {
  return joined(
      {what, " is longer than ", std::to_string(most), " bytes (", std::to_string(size), ")"});
}

std::string repeatsLine(std::string_view what, std::string_view value, int line) {
  return joined({"the ", what, " ", quotedText(value), " repeats the ", what, " of line ",
                 std::to_string(line), " (", kAsciiCaseAside, ")"});
}

// The ordinal is one past the limit: with a most of 4 it names the fifth.
std::string oneTooMany(std::string_view what, int most, std::string_view takesAtMost) {
  Message ordinal{};
  appendOrdinal(ordinal, most + 1);
  return joined({"a ", view(ordinal), " ", what, ": ", takesAtMost, " ", std::to_string(most)});
}

std::string fieldCountProblem(std::string_view expected, std::size_t found) {
  return joined({"expected ", expected, " separated by tabs, found ",
                 counted(static_cast<int64_t>(found), "field", "fields")});
}

// Gives one field more than there are tabs, so "a", two tabs and "b" make three with an empty
// middle, and an empty line makes one empty field. The views point into line, which must outlive
// them.
std::vector<std::string_view> writtenFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t tab = line.find('\t', start);
    // For the last field tab is npos, and substr cuts the huge length down to the end of the line.
    // After a trailing tab start equals the line's size, which substr accepts and answers with an
    // empty field.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// An empty result means the text is valid UTF-8, so the caller tests for emptiness.
std::string notUtf8Problem(std::string_view what, std::string_view written) {
  if (isUtf8(written)) return {};
  return joined({what, " ", quotedText(written),
                 " is not UTF-8 (Excel's \"Text (Tab delimited)\" saves Windows-1252); save it as "
                 "UTF-8"});
}
