#include "programs/scoreboard-directory/tsv.h"

#include "base/printable.h"
#include "base/tsv.h"

namespace {

constexpr std::size_t kFieldCount = 3;

std::string quoted(std::string_view text) {
  Message out{};
  appendQuoted(out, text);
  return std::string(view(out));
}

// A key is the name of a result file without ".TXT", so it holds what a file name can.
std::string keyProblem(std::string_view key) {
  if (key.empty()) return "key is empty";
  if (key.size() > kKeyBytes)
    return joined({"key ", quoted(key), " is longer than ", std::to_string(kKeyBytes), " bytes"});
  if (key.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return joined({"key ", quoted(key), " holds a byte that a file name cannot hold ('/' or NUL)"});
  }
  return {};
}

std::string lengthProblem(const char* field, std::string_view text, std::size_t most) {
  if (text.size() <= most) return {};
  return joined({field, " is longer than ", std::to_string(most), " bytes (",
                 std::to_string(text.size()), ")"});
}

std::string lineProblem(const std::vector<std::string>& parts) {
  std::string problem = keyProblem(parts[0]);
  if (problem.empty()) problem = lengthProblem("display name", parts[1], kFieldBytes);
  if (problem.empty()) problem = lengthProblem("e-mail", parts[2], kFieldBytes);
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

std::vector<TsvProblem> parseDirectoryTsv(std::string_view text, bool allowDuplicates,
                                          Directory& directory) {
  clearDirectory(directory);
  std::vector<TsvProblem> problems;
  std::vector<int> lineOfEntry(1);
  for (const TsvLine& line : tsvDataLines(text)) {
    std::vector<std::string> parts = tsvFields(line.text);
    if (parts.size() != kFieldCount) {
      problems.push_back(
          {line.number, joined({"expected 3 fields (key, display name, e-mail) separated by "
                                "tabs, found ",
                                std::to_string(parts.size())})});
      continue;
    }
    if (std::string problem = lineProblem(parts); !problem.empty()) {
      problems.push_back({line.number, problem});
      continue;
    }
    if (hasBlankAtAnEnd(parts[0])) {
      problems.push_back({line.number,
                          joined({"key ", quoted(parts[0]),
                                  " has a blank at its start or end, so it matches no result "
                                  "file; kept as it is"}),
                          true});
    }
    // The tool that reads the file matches keys without regard to ASCII case.
    std::string name = joined({parts[0], ".TXT"});
    if (int earlier = findEntry(directory, name); earlier != 0 && !allowDuplicates) {
      problems.push_back(
          {line.number, joined({"key ", quoted(parts[0]), " repeats the key of line ",
                                std::to_string(lineOfEntry[static_cast<std::size_t>(earlier)]),
                                " (case does not count); --allow-duplicates lets "
                                "the later line win"})});
      continue;
    }
    if (directory.count == kMaxDirectoryEntries) {
      problems.push_back(
          {line.number, joined({"more than ", std::to_string(kMaxDirectoryEntries), " records"})});
      break;
    }
    addEntry(directory, entryOf(parts));
    lineOfEntry.push_back(line.number);
  }
  return problems;
}

bool anyError(const std::vector<TsvProblem>& problems) {
  for (const TsvProblem& problem : problems) {
    if (!problem.warning) return true;
  }
  return false;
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

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}
