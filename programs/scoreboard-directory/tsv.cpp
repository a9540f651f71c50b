#include "programs/scoreboard-directory/tsv.h"

#include "base/append_all.h"
#include "base/printable.h"
#include "base/tsv.h"

namespace {

constexpr std::size_t kFieldCount = 3;

// A key is the name of a result file without ".TXT", so it holds what a file name can.
std::string keyProblem(std::string_view key) {
  if (key.empty()) return "the key is empty";
  if (key.size() > kKeyBytes)
    return longerThan(joined({"the key ", quotedText(key)}), kKeyBytes, key.size());
  if (key.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return joined(
        {"the key ", quotedText(key), " holds a byte that a file name cannot hold ('/' or NUL)"});
  }
  return {};
}

std::string lengthProblem(const char* field, std::string_view text, std::size_t most) {
  if (text.size() <= most) return {};
  return longerThan(field, most, text.size());
}

// The first of the names of a line that is not UTF-8, as written; empty when both are.
std::string encodingProblem(std::string_view line) {
  std::vector<std::string_view> written = writtenFields(line);
  std::string problem = notUtf8Problem("the display name", written[1]);
  return problem.empty() ? notUtf8Problem("the e-mail", written[2]) : problem;
}

std::string lineProblem(const std::vector<std::string>& parts) {
  std::string problem = keyProblem(parts[0]);
  if (problem.empty()) problem = lengthProblem("the display name", parts[1], kFieldBytes);
  if (problem.empty()) problem = lengthProblem("the e-mail", parts[2], kFieldBytes);
  return problem;
}

DirectoryEntry entryOf(const std::vector<std::string>& parts) {
  DirectoryEntry entry;
  assign(entry.key, parts[0]);
  assign(entry.displayName, parts[1]);
  assign(entry.email, parts[2]);
  return entry;
}

// A blank at either end of a key is kept, as it may be meant, but no result
// file's name holds one there, so the key would match nobody.
bool hasBlankAtAnEnd(std::string_view key) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  return blank(key.front()) || blank(key.back());
}

}  // namespace

std::vector<TableProblem> parseDirectoryTsv(std::string_view text, bool allowDuplicates,
                                            Directory& directory) {
  clearDirectory(directory);
  std::vector<TableProblem> problems;
  std::vector<int> lineOfEntry(1);
  for (const TsvLine& line : tsvDataLines(text)) {
    std::vector<std::string> parts = tsvFields(line.text);
    if (parts.size() != kFieldCount) {
      problems.push_back(
          {line.number, fieldCountProblem("3 fields (key, display name, e-mail)", parts.size())});
      continue;
    }
    if (std::string problem = lineProblem(parts); !problem.empty()) {
      problems.push_back({line.number, problem});
      continue;
    }
    // Taken as it is, as its bytes may be meant, but the page would show them wrong.
    if (std::string problem = encodingProblem(line.text); !problem.empty())
      problems.push_back({line.number, problem, true});
    if (hasBlankAtAnEnd(parts[0])) {
      problems.push_back({line.number,
                          joined({"the key ", quotedText(parts[0]),
                                  " has a blank at its start or end, so it matches no result "
                                  "file; kept as it is"}),
                          true});
    }
    // Keys repeat as the tool that reads the file matches them.
    if (int earlier = findEntry(directory, joined({parts[0], ".TXT"}));
        earlier != 0 && !allowDuplicates) {
      problems.push_back(
          {line.number,
           joined({repeatsLine("key", parts[0], lineOfEntry[static_cast<std::size_t>(earlier)]),
                   "; --allow-duplicates lets the later line win"})});
      continue;
    }
    if (directory.count == kMaxDirectoryEntries) {
      problems.push_back(
          {line.number, oneTooMany("record", kMaxDirectoryEntries, "scoreboard reads at most")});
      break;
    }
    addEntry(directory, entryOf(parts));
    lineOfEntry.push_back(line.number);
  }
  return problems;
}

std::string tsvLine(const DirectoryEntry& entry) {
  std::string line;
  appendTsvField(line, view(entry.key));
  line += "\t";
  appendTsvField(line, view(entry.displayName));
  line += "\t";
  appendTsvField(line, view(entry.email));
  return line + "\n";
}
