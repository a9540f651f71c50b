#include "programs/scoreboard-standings/contest_file.h"

#include "base/append_all.h"
#include "base/text.h"
#include "base/tsv.h"
#include "programs/common/command_line.h"

namespace {

// Both systems' separators are refused, so that one contest.tsv names the
// same folders on Linux and on Windows.
std::string folderProblem(const std::string& folder) {
  if (folder.empty()) return "the folder is empty";
  if (folder.size() > kMostFolderBytes)
    return longerThan("the folder", kMostFolderBytes, folder.size());
  if (folder.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    return "the folder " + quotedText(folder) +
           " is not one name: a part's folder stands directly in the contest folder (no /, \\ "
           "or NUL)";
  if (folder == "." || folder == "..")
    return "the folder " + quotedText(folder) + " is not a folder below the contest folder";
  return {};
}

std::string titleProblem(const std::string& title) {
  if (title.empty()) return "the title is empty; it heads the part's column";
  if (title.size() > kMostTitleBytes) return longerThan("the title", kMostTitleBytes, title.size());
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
  return "the arguments " + quotedText(arguments) + " are " +
         counted(count, "argument", "arguments") +
         "; a part takes 4 (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS) or none";
}

// Two folders that differ only in letter case are one folder where the
// file system folds case, as Windows' does.
std::string repeatedFolderProblem(const std::vector<Part>& parts, const Part& part) {
  for (const Part& earlier : parts) {
    if (equalAsciiCaseAside(earlier.folder, part.folder))
      return repeatsLine("folder", part.folder, earlier.line);
  }
  return {};
}

std::string partProblem(const std::vector<std::string>& fields, const std::vector<Part>& parts,
                        Part& part) {
  std::string problem = folderProblem(part.folder);
  if (problem.empty()) problem = titleProblem(part.title);
  if (problem.empty() && fields.size() == 3) problem = settingsProblem(fields[2], &part.settings);
  if (problem.empty()) problem = repeatedFolderProblem(parts, part);
  return problem;
}

}  // namespace

std::vector<TableProblem> parseContest(std::string_view text, std::vector<Part>& parts) {
  parts.clear();
  std::vector<TableProblem> problems;
  for (const TsvLine& line : tsvDataLines(text)) {
    std::vector<std::string> fields = tsvFields(line.text);
    if (fields.size() < 2 || fields.size() > 3) {
      problems.push_back({line.number, fieldCountProblem("folder, title and arguments (the "
                                                         "arguments may be left out)",
                                                         fields.size())});
      continue;
    }
    Part part{fields[0], fields[1], kDefaultSettings, line.number};
    if (std::string problem = partProblem(fields, parts, part); !problem.empty()) {
      problems.push_back({line.number, problem});
      continue;
    }
    // Taken as it is, as the directory's names are, but its column would show \xHH for the byte.
    if (std::string problem = notUtf8Problem("the title", writtenFields(line.text)[1]);
        !problem.empty())
      problems.push_back({line.number, problem, true});
    if (parts.size() == kMaxParts) {
      problems.push_back(
          {line.number, oneTooMany("part", kMaxParts, "the standings take at most")});
      break;
    }
    parts.push_back(part);
  }
  if (parts.empty() && !anyError(problems))
    problems.push_back(
        {0, "holds no part: write one line for each, folder<TAB>title<TAB>arguments"});
  return problems;
}

bool readContestFile(Platform& platform, std::vector<Part>& parts) {
  const TableKind kContest = {"scoreboard-standings", kLargestContestFile,
                              std::to_string(kMaxParts) + " parts",
                              "run scoreboard-standings in the contest folder, which holds it"};
  std::string text;
  std::vector<TableProblem> problems;
  bool read = readTable(platform, kContestPath, kContest, &text, &problems);
  if (read) {
    std::vector<TableProblem> lines = parseContest(text, parts);
    problems.insert(problems.end(), lines.begin(), lines.end());
  }
  sayProblems(platform, kContest.program, kContestPath, problems);
  return read && !anyError(problems);
}
