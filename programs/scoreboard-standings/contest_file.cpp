#include "programs/scoreboard-standings/contest_file.h"

#include "base/printable.h"
#include "base/text.h"
#include "base/tsv.h"
#include "programs/common/command_line.h"

namespace {

std::string quoted(std::string_view text) {
  Message out{};
  appendQuoted(out, text);
  return std::string(view(out));
}

std::string longer(std::string_view what, std::size_t most, std::size_t size) {
  return std::string(what) + " is longer than " + std::to_string(most) + " bytes (" +
         std::to_string(size) + ")";
}

// Two folders that differ only in letter case are one folder where the
// file system folds case, as Windows' does.
bool sameFolder(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpperCase(a[i]) != asciiUpperCase(b[i])) return false;
  }
  return true;
}

// Both systems' separators are refused, so that one contest.tsv names the
// same folders on Linux and on Windows.
std::string folderProblem(const std::string& folder) {
  if (folder.empty()) return "the folder is empty";
  if (folder.size() > kMostFolderBytes)
    return longer("the folder", kMostFolderBytes, folder.size());
  if (folder.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    return "the folder " + quoted(folder) +
           " is not one name: a part's folder stands directly in the contest folder (no /, \\ "
           "or NUL)";
  if (folder == "." || folder == "..")
    return "the folder " + quoted(folder) + " is not a folder below the contest folder";
  return {};
}

std::string titleProblem(const std::string& title) {
  if (title.empty()) return "the title is empty; it heads the part's column";
  if (title.size() > kMostTitleBytes) return longer("the title", kMostTitleBytes, title.size());
  return {};
}

// The arguments exactly as a run of scoreboard reads its command line, but
// only four or none: any other count, which a run would take for the
// defaults, is a mistake in a file written for the purpose.
std::string settingsProblem(const std::string& arguments, Settings* settings) {
  const char* argv[] = {"scoreboard", arguments.c_str()};
  CommandLine line = readCommandLine(2, argv, settings);
  if (line.badArgument != 0) {
    Message words{};
    describeBadArgument(words, line);
    return std::string(view(words));
  }
  int count = line.request != Request::kNone ? 1 : line.count;
  if (count == 0 || count == 4) return {};
  return "the arguments " + quoted(arguments) + " are " + std::to_string(count) +
         (count == 1 ? " argument" : " arguments") +
         "; a part takes 4 (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS) or none";
}

}  // namespace

std::vector<ContestProblem> parseContest(std::string_view text, std::vector<Part>& parts) {
  parts.clear();
  // Read byte by byte, UTF-16 makes every line a puzzle of NULs and folders that are not there.
  if (startsAsUtf16(text))
    return {{0, "is UTF-16, which scoreboard-standings cannot read; save it as UTF-8"}};
  std::vector<ContestProblem> problems;
  // An editor's mark at the start would otherwise be part of the first folder's name.
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
    problems.push_back({1, "dropped the UTF-8 byte-order mark at its start", true});
  }
  for (const TsvLine& line : tsvDataLines(text)) {
    std::vector<std::string> fields = tsvFields(line.text);
    if (fields.size() < 2 || fields.size() > 3) {
      problems.push_back({line.number,
                          "expected folder, title and arguments separated by tabs (the "
                          "arguments may be left out), found " +
                              std::to_string(fields.size()) +
                              (fields.size() == 1 ? " field" : " fields")});
      continue;
    }
    Part part{fields[0], fields[1], kDefaultSettings, line.number};
    std::string problem = folderProblem(part.folder);
    if (problem.empty()) problem = titleProblem(part.title);
    if (problem.empty() && fields.size() == 3) problem = settingsProblem(fields[2], &part.settings);
    for (const Part& earlier : parts) {
      if (problem.empty() && sameFolder(earlier.folder, part.folder))
        problem = "the folder " + quoted(part.folder) + " repeats the folder of line " +
                  std::to_string(earlier.line) + " (letter case aside)";
    }
    if (!problem.empty()) {
      problems.push_back({line.number, problem});
      continue;
    }
    if (parts.size() == kMaxParts) {
      problems.push_back({line.number, "a " + std::to_string(kMaxParts + 1) +
                                           "st part: the standings take at most " +
                                           std::to_string(kMaxParts)});
      break;
    }
    parts.push_back(part);
  }
  if (parts.empty() && !anyError(problems))
    problems.push_back(
        {0, "holds no part: write one line for each, folder<TAB>title<TAB>arguments"});
  return problems;
}

bool anyError(const std::vector<ContestProblem>& problems) {
  for (const ContestProblem& problem : problems) {
    if (!problem.warning) return true;
  }
  return false;
}
