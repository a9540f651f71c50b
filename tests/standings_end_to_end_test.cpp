// Runs the built scoreboard-standings on whole contests, and scoreboard in
// each part's folder, and checks that a standings row never disagrees with
// a part's own page, and that the page --pages writes is that page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/contest_test.h"
#include "test_support/run_binary.h"

namespace fs = std::filesystem;

namespace {

class StandingsEndToEndTest : public ContestTest {
 protected:
  fs::path root() const { return contest_.root; }

  RunResult standings(std::vector<std::string> arguments = {}) {
    RunOptions options;
    options.binary = SCOREBOARD_STANDINGS_BINARY;
    options.arguments = std::move(arguments);
    return runProgramIn(root(), options);
  }
};

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A result file of random lines in every form a run reads: line ends of
// each kind, short lines, blank lines, codes with and without a letter,
// fewer or more lines than tests.
std::string randomResults(std::mt19937& random) {
  static const char* kEnds[] = {"\n", "\r\n", "\r"};
  std::string text;
  int lines = static_cast<int>(random() % 24);
  for (int i = 0; i < lines; ++i) {
    int status = static_cast<int>(random() % 3);
    int code = static_cast<int>(random() % 5) - 2;
    switch (random() % 6) {
      case 0:
        text += std::to_string(status);  // a short line: the next line's numbers follow
        break;
      case 1:
        text += "";  // a blank line
        break;
      default:
        text += std::to_string(status) + " " + std::to_string(random() % 100) + " " +
                std::to_string(code);
    }
    text += kEnds[random() % 3];
  }
  return text;
}

// Four arguments as scoreboard takes them, now and then in hexadecimal,
// or none for the defaults.
std::string randomArguments(std::mt19937& random) {
  if (random() % 3 == 0) return "";
  int tests = 1 + static_cast<int>(random() % 20);
  int last = static_cast<int>(random() % (tests + 1));
  int first = static_cast<int>(random() % 30) - 5;
  int second = static_cast<int>(random() % 30) - 5;
  std::string text = random() % 4 == 0 ? "$" +
                                             [&] {
                                               std::ostringstream hex;
                                               hex << std::hex << std::uppercase << tests;
                                               return hex.str();
                                             }()
                                       : std::to_string(tests);
  return text + " " + std::to_string(last) + " " + std::to_string(first) + " " +
         std::to_string(second);
}

// The total of each Name cell on a part's own page: the row's first cell,
// and the text of the row's " <td align="right">" cell.
std::map<std::string, std::string> totalsOnPage(const std::string& page) {
  const std::string kName = "<td align=\"left\" nowrap>";
  const std::string kTotal = " <td align=\"right\">";
  std::map<std::string, std::string> totals;
  for (std::size_t at = page.find(kName); at != std::string::npos; at = page.find(kName, at)) {
    at += kName.size();
    std::string name = page.substr(at, page.find("</td>", at) - at);
    std::size_t total = page.find(kTotal, at) + kTotal.size();
    totals[name] = page.substr(total, page.find("</td>", total) - total);
  }
  return totals;
}

// The counts of --stats --list, part by part and test by test, against the
// marks of each part's own scoreboard-check --list with its arguments.
void expectStatsAreTheMarks(const fs::path& root, int partCount,
                            const std::vector<std::string>& arguments, int round) {
  RunOptions stats;
  stats.binary = SCOREBOARD_STANDINGS_BINARY;
  stats.arguments = {"--stats", "--list"};
  RunResult listed = runProgramIn(root, stats);
  ASSERT_EQ(listed.status, 0) << listed.errors;
  std::vector<std::string> lines = splitAt(listed.output, '\n');
  lines.pop_back();
  ASSERT_EQ(lines[0],
            "part\ttest\tpoints\tpassed\ttime limit\tno output file\tnot optimal\tother code");
  std::map<std::string, std::vector<std::string>> counted;  // "part/test": passed, T, F, O, other
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> fields = splitAt(lines[i], '\t');
    ASSERT_EQ(fields.size(), 8u) << lines[i];
    counted[fields[0] + "/" + fields[1]] = {fields.begin() + 3, fields.end()};
  }
  std::size_t tests = 0;
  for (int p = 0; p < partCount; ++p) {
    std::string folder = "part" + std::to_string(p);
    RunOptions check;
    check.binary = SCOREBOARD_CHECK_BINARY;
    check.arguments = splitAt(arguments[static_cast<std::size_t>(p)], ' ');
    check.arguments.insert(check.arguments.begin(), "--list");
    RunResult marks = runProgramIn(root / folder, check);
    ASSERT_EQ(marks.status, 0) << marks.errors;
    std::map<std::string, std::vector<int>> fromMarks;
    std::vector<std::string> rows = splitAt(marks.output, '\n');
    rows.pop_back();
    for (std::size_t r = 1; r < rows.size(); ++r) {
      std::string letters = splitAt(rows[r], '\t').back();
      for (std::size_t t = 0; t < letters.size(); ++t) {
        std::vector<int>& count = fromMarks[folder + "/" + std::to_string(t + 1)];
        count.resize(5);
        ++count[std::string(".TFO").find(letters[t]) == std::string::npos
                    ? 4
                    : std::string(".TFO").find(letters[t])];
      }
    }
    for (const auto& [test, count] : fromMarks) {
      ASSERT_EQ(counted.count(test), 1u) << "round " << round << ": " << test;
      std::vector<std::string> expected;
      for (int n : count) expected.push_back(std::to_string(n));
      EXPECT_EQ(counted[test], expected) << "round " << round << ": " << test;
      ++tests;
    }
  }
  // A part with nobody in it has its tests with no marks to count.
  EXPECT_GE(counted.size(), tests) << "round " << round;
}

TEST_F(StandingsEndToEndTest, EveryPointsCellIsWhatThePartsOwnRunPublishes) {
  const std::vector<std::string> kPeople = {"ana", "bob", "carol", "dave", "eve", "finn",
                                            "gus", "hal", "ida",   "jo",   "kim", "lee"};
  std::mt19937 random(2026);
  for (int round = 0; round < 40; ++round) {
    fs::remove_all(root());
    fs::create_directory(root());
    int partCount = 1 + round % 6;
    std::string tsv = "# folder\ttitle\targuments\n";
    // Per part, the file name each participant has there.
    std::vector<std::map<std::string, std::string>> files(static_cast<std::size_t>(partCount));
    std::vector<std::string> arguments;
    for (int p = 0; p < partCount; ++p) {
      std::string folder = "part" + std::to_string(p);
      fs::create_directory(root() / folder);
      arguments.push_back(randomArguments(random));
      tsv += folder + "\tPart " + std::to_string(p) + "\t" + arguments.back() + "\n";
      for (const std::string& person : kPeople) {
        if (random() % 3 == 0) continue;
        std::string name = person;
        for (char& c : name)
          if (random() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        name += random() % 2 ? ".TXT" : ".txt";
        files[static_cast<std::size_t>(p)][upper(person)] = name;
        writeFile(root() / folder / name, randomResults(random));
      }
    }
    writeFile(root() / "contest.tsv", tsv);

    RunResult listed = standings({"--list"});
    ASSERT_EQ(listed.status, 0) << listed.errors;
    std::vector<std::string> lines = splitAt(listed.output, '\n');
    lines.pop_back();  // after the last LF
    std::map<std::string, std::vector<std::string>> rowOf;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::vector<std::string> fields = splitAt(lines[i], '\t');
      ASSERT_EQ(fields.size(), static_cast<std::size_t>(partCount) + 5) << lines[i];
      rowOf[fields[1]] = fields;
    }
    std::set<std::string> everyone;
    for (const auto& part : files)
      for (const auto& [person, name] : part) everyone.insert(person);
    ASSERT_EQ(rowOf.size(), everyone.size());

    expectStatsAreTheMarks(root(), partCount, arguments, round);

    RunResult written = standings({"--awards=fractions", "--chart", "--pages"});
    EXPECT_EQ(written.status, 0) << written.errors;
    EXPECT_EQ(written.output, "");
    std::string table = readFile(root() / "standings.htm");
    std::size_t rows = 0;
    for (std::size_t at = table.find("<tr"); at != std::string::npos;
         at = table.find("<tr", at + 1))
      ++rows;
    EXPECT_EQ(rows, everyone.size() + 1);

    for (int p = 0; p < partCount; ++p) {
      fs::path folder = root() / ("part" + std::to_string(p));
      std::string page = readFile(folder / "index.htm");
      RunOptions options;
      options.arguments = splitAt(arguments[static_cast<std::size_t>(p)], ' ');
      RunResult own = runProgramIn(folder, options);
      ASSERT_EQ(own.status, 0) << own.errors;
      ASSERT_EQ(page, readFile(folder / "index.htm"))
          << "round " << round << ", part " << p
          << ": --pages wrote another page than the part's run";
      std::map<std::string, std::string> totals = totalsOnPage(page);
      for (const std::string& person : everyone) {
        const std::vector<std::string>& row = rowOf[person];
        auto file = files[static_cast<std::size_t>(p)].find(person);
        std::string expected =
            file == files[static_cast<std::size_t>(p)].end() ? "" : totals.at(file->second);
        ASSERT_EQ(row[3 + static_cast<std::size_t>(p)], expected)
            << "round " << round << ", part " << p << ", " << person;
      }
    }
  }
}

std::string kOldTable = "<p>the standings from before</p>\r\n";

// Two parts, the second with a bad token at pears/ana.txt:3, and the
// standings from before.
void writeBadTokenContest(const fs::path& root) {
  fs::create_directory(root / "apples");
  fs::create_directory(root / "pears");
  writeFile(root / "contest.tsv", "apples\tApples\npears\tPears\t3 1 5 10\n");
  writeFile(root / "apples" / "ANA.TXT", "1 0 0\n");
  writeFile(root / "pears" / "ana.txt", "1 0 0\r\n1 0 0\r\n1 x 0\r\n");
  writeFile(root / "standings.htm", kOldTable);
}

TEST_F(StandingsEndToEndTest, ABadTokenInOnePartWritesNothingAndNamesItsPlace) {
  writeBadTokenContest(root());
  writeFile(root() / "standings.svg", "<svg/>\n");
  RunResult outcome = standings({"--chart"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(
      outcome.errors,
      "pears/ana.txt:3: error: test 3: the value 'x' is not an integer (result file 1 in the "
      "order the folder lists them)\n"
      "scoreboard-standings: pears: note: a run of scoreboard in it stops: Runtime error 106 at "
      "0005:0001.\n");
  EXPECT_EQ(readFile(root() / "standings.htm"), kOldTable);
  EXPECT_EQ(readFile(root() / "standings.svg"), "<svg/>\n");
  EXPECT_EQ(listFolder(root()),
            (std::vector<std::string>{"apples", "contest.tsv", "pears", "standings.htm",
                                      "standings.svg", "work"}));
}

TEST_F(StandingsEndToEndTest, WithPagesAPartThatStopsKeepsItsPageAndTheStandings) {
  writeBadTokenContest(root());
  for (const char* part : {"apples", "pears"}) writeFile(root() / part / "index.htm", kOldTable);
  RunResult outcome = standings({"--pages"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors,
            "pears/ana.txt:3: error: test 3: the value 'x' is not an integer (result file 1 in the "
            "order the folder lists them)\n"
            "scoreboard-standings: pears: note: its page keeps the old table, as a run of "
            "scoreboard in it stops: Runtime error 106 at 0005:0001.\n"
            "scoreboard-standings: standings.htm: note: keeps the old standings\n");
  EXPECT_EQ(readFile(root() / "standings.htm"), kOldTable);
  EXPECT_EQ(readFile(root() / "pears" / "index.htm"), kOldTable);
  std::string apples = readFile(root() / "apples" / "index.htm");
  RunResult own = runProgramIn(root() / "apples");
  ASSERT_EQ(own.status, 0) << own.errors;
  EXPECT_EQ(apples, readFile(root() / "apples" / "index.htm"));
  for (const fs::path& folder : {root(), root() / "apples", root() / "pears"}) {
    for (const std::string& name : listFolder(folder))
      EXPECT_FALSE(name.starts_with(".scoreboard-")) << folder / name;
  }
}

TEST_F(StandingsEndToEndTest, EveryKindOfBadLineOfContestFileIsSaidAndNothingWritten) {
  fs::create_directory(root() / "apples");
  writeFile(root() / "contest.tsv",
            "\xEF\xBB\xBF# folder\ttitle\targuments\r\n"
            "apples\tApples\r\n"
            "just-a-folder\n"
            "\tNo folder\n"
            "../up\tUp\n"
            "..\tUp\n"
            "pears\t\n"
            "pears\tPears\t12 6 3\n"
            "pears\tPears\t12 6 3 x\n"
            "Apples\tApples again\n"
            "a\tb\tc\td\n");
  RunResult outcome = standings();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, "");
  std::vector<std::string> said = splitAt(outcome.errors, '\n');
  said.pop_back();
  std::vector<std::string> places;
  for (const std::string& line : said) {
    std::size_t kind = line.find(": ");
    places.push_back(line.substr(0, line.find(": ", kind + 2)));
  }
  EXPECT_EQ(places, (std::vector<std::string>{"contest.tsv:1: warning", "contest.tsv:3: error",
                                              "contest.tsv:4: error", "contest.tsv:5: error",
                                              "contest.tsv:6: error", "contest.tsv:7: error",
                                              "contest.tsv:8: error", "contest.tsv:9: error",
                                              "contest.tsv:10: error", "contest.tsv:11: error"}))
      << outcome.errors;
  EXPECT_EQ(listFolder(root()), (std::vector<std::string>{"apples", "contest.tsv", "work"}));
}

// A contest of parts part0, part1, ... with results files in each, and
// every file the standings write there holding kOldTable; returns those
// files.
std::vector<fs::path> writeContestOfParts(const fs::path& root, int parts, int filesEach) {
  std::string tsv;
  std::vector<fs::path> written = {root / "standings.htm", root / "standings.svg"};
  for (int p = 0; p < parts; ++p) {
    std::string folder = "part" + std::to_string(p);
    fs::create_directory(root / folder);
    tsv += folder + "\tPart " + std::to_string(p) + "\n";
    for (int f = 0; f < filesEach; ++f) {
      std::string passed;
      for (int test = 0; test <= (f + p) % 20; ++test) passed += "1 0 0\n";
      writeFile(root / folder / std::string("P").append(std::to_string(f)).append(".TXT"), passed);
    }
    written.push_back(root / folder / "index.htm");
  }
  writeFile(root / "contest.tsv", tsv);
  for (const fs::path& file : written) writeFile(file, kOldTable);
  return written;
}

// The temporary files in the contest folder and in every folder in it.
int temporaryFilesIn(const fs::path& root) {
  int found = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    found += entry.path().filename().string().starts_with(".scoreboard-");
  return found;
}

// One descriptor a part would not do: under a limit of 16 open files, 20
// parts are scored and each page written, as each part's own run under the
// same limit writes it.
TEST_F(StandingsEndToEndTest, SixteenOpenFilesAreEnoughForTwentyParts) {
  std::vector<fs::path> files = writeContestOfParts(root(), 20, 3);
  auto limited = [&](const fs::path& folder, const std::string& tool,
                     std::vector<std::string> arguments) {
    RunOptions options;
    options.binary = "/bin/sh";
    options.arguments = {"-c", "ulimit -n 16; exec \"$0\" \"$@\"", tool};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return runProgramIn(folder, options);
  };
  RunResult outcome = limited(root(), SCOREBOARD_STANDINGS_BINARY, {"--pages", "--chart"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  for (const fs::path& file : files) EXPECT_NE(readFile(file), kOldTable) << file;
  for (int p = 0; p < 20; ++p) {
    fs::path folder = root() / ("part" + std::to_string(p));
    std::string page = readFile(folder / "index.htm");
    RunResult own = limited(folder, SCOREBOARD_BINARY, {});
    ASSERT_EQ(own.status, 0) << own.errors;
    EXPECT_EQ(page, readFile(folder / "index.htm")) << folder;
  }
  EXPECT_EQ(temporaryFilesIn(root()), 0);
}

// Where /proc is hidden, an unnamed file cannot be given its name, so that
// every temporary file is named from its creation; hiding it needs root, and
// the sanitizers need /proc. Whether this run can, said where it cannot.
bool mayHideProc() {
  if (geteuid() != 0) {
    std::cout << "named temporary files skipped: hiding /proc needs root\n";
    return false;
  }
#ifdef __SANITIZE_ADDRESS__
  std::cout << "named temporary files tried in the release build: the sanitizers need /proc\n";
  return false;
#else
  return true;
#endif
}

// A shell script with the standings as its $0 and arguments after it: as it
// is, or, for named temporary files, with /proc hidden from it in a mount
// namespace of its own.
RunOptions standingsScript(bool named, const std::string& script,
                           const std::vector<std::string>& arguments) {
  RunOptions options;
  options.binary = "/bin/sh";
  options.arguments = {"-c", script};
  if (named) {
    options.binary = "/usr/bin/unshare";
    options.arguments = {"--mount", "--propagation",
                         "private", "/bin/sh",
                         "-c",      "mount -t tmpfs none /proc && " + script};
  }
  options.arguments.push_back(SCOREBOARD_STANDINGS_BINARY);
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return options;
}

// Runs of --pages killed at random moments leave every file whole, old or
// new, and once a run that is not killed has followed them, no temporary
// file anywhere. With unnamed temporary files a kill leaves at most the one
// named just before its rename; without them, as where /proc cannot be
// seen (so that an unnamed file could not be named), each killed run can
// leave the file it was writing, which the next run removes.
TEST_F(StandingsEndToEndTest, KilledRunsLeaveNoTemporaryFileOnceARunFollows) {
  std::vector<fs::path> files = writeContestOfParts(root(), 10, 150);
  const std::vector<std::string> kPages = {"--pages", "--chart"};
  std::mt19937 random(282);
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
    if (named && !mayHideProc()) continue;
    RunOptions options = standingsScript(named, "exec \"$0\" \"$@\"", kPages);
    // The kills fall within the fastest of three whole runs, so that a run
    // slowed by the machine's other work does not put most of them after the end.
    long length = 0;
    for (int run = 0; run < 3; ++run) {
      auto start = std::chrono::steady_clock::now();
      RunResult clean = runProgramIn(root(), options);
      long took = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
      ASSERT_EQ(clean.status, 0) << clean.errors;
      length = run == 0 ? took : std::min(length, took);
    }
    std::vector<std::string> complete;
    for (const fs::path& file : files) complete.push_back(readFile(file));
    int killed = 0;
    int leftBehind = 0;
    for (int round = 0; round < 60; ++round) {
      for (const fs::path& file : files) writeFile(file, kOldTable);
      options.killAfterMicroseconds =
          1 + static_cast<long>(random() % static_cast<unsigned>(length));
      RunResult outcome = runProgramIn(root(), options);
      killed += outcome.status == -1;
      for (std::size_t i = 0; i < files.size(); ++i) {
        std::string now = readFile(files[i]);
        EXPECT_TRUE(now == kOldTable || now == complete[i]) << files[i] << ", round " << round;
      }
      int left = temporaryFilesIn(root());
      if (!named) {
        EXPECT_LE(left, 1) << "round " << round;
      }
      leftBehind += left > 0;
    }
    EXPECT_GT(killed, 20);
    if (named) {
      EXPECT_GT(leftBehind, 0) << "no kill fell while a file was written";
    }
    options.killAfterMicroseconds = 0;
    RunResult good = runProgramIn(root(), options);
    EXPECT_EQ(good.status, 0) << good.errors;
    EXPECT_EQ(temporaryFilesIn(root()), 0);
  }
}

// Runs at once, as a person's beside the service's where the runner's lock
// does not keep them apart, each put every file in place and take none of
// the others' temporary files, closed before their renames, for a killed
// run's: with unnamed temporary files and, as root, with named ones.
TEST_F(StandingsEndToEndTest, RunsAtOnceEachPutEveryFileInPlace) {
  std::vector<fs::path> files = writeContestOfParts(root(), 10, 20);
  RunOptions once;
  once.binary = SCOREBOARD_STANDINGS_BINARY;
  once.arguments = {"--pages", "--chart"};
  ASSERT_EQ(runProgramIn(root(), once).status, 0);
  std::vector<std::string> complete;
  for (const fs::path& file : files) complete.push_back(readFile(file));
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
    if (named && !mayHideProc()) continue;
    // Four runs at once, their words and the last failure's status.
    std::string together =
        "pids=; for run in 1 2 3 4; do \"$0\" --pages --chart 2>&1 & pids=\"$pids $!\"; done; "
        "status=0; for pid in $pids; do wait $pid || status=$?; done; exit $status";
    RunOptions options = standingsScript(named, together, {});
    for (int round = 0; round < 25; ++round) {
      RunResult outcome = runProgramIn(root(), options);
      ASSERT_EQ(outcome.status, 0) << "round " << round << ": " << outcome.output;
      EXPECT_EQ(outcome.output, "") << "round " << round;
      for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(files[i]), complete[i]) << files[i] << ", round " << round;
      ASSERT_EQ(temporaryFilesIn(root()), 0) << "round " << round;
    }
  }
}

// A folder's name of 255 bytes, the most a file system takes, and a title of
// 100: the standings head the column with the title, write the part's page,
// and name a file in it by its whole path.
TEST_F(StandingsEndToEndTest, AFolderAndATitleOfTheirMostBytesAreTaken) {
  const std::string folder(255, 'f');
  const std::string title(100, 'T');
  fs::create_directory(root() / folder);
  writeFile(root() / "contest.tsv", folder + "\t" + title + "\n");
  writeFile(root() / folder / "ANA.TXT", "1 0 0\n");
  RunResult outcome = standings({"--pages"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(readFile(root() / "standings.htm").find(">" + title + "<"), std::string::npos);
  EXPECT_NE(readFile(root() / folder / "index.htm").find(">ANA.TXT</td>"), std::string::npos);

  writeFile(root() / folder / "ANA.TXT", "1 x 0\n");
  outcome = standings();
  EXPECT_EQ(outcome.status, 2);
  EXPECT_TRUE(outcome.errors.starts_with(folder + "/ANA.TXT:1: error: test 1: the value 'x' is "
                                                  "not an integer"))
      << outcome.errors;
}

TEST_F(StandingsEndToEndTest, AnswersHelpAndVersionAndRefusesArguments) {
  RunResult help = standings({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.output.starts_with("Usage: scoreboard-standings ")) << help.output;
  RunResult version = standings({"--version"});
  EXPECT_TRUE(version.output.starts_with("scoreboard-standings " SCOREBOARD_VERSION "\n"));
  RunResult stray = standings({"12", "6", "3", "7"});
  EXPECT_EQ(stray.status, 1);
  EXPECT_EQ(stray.errors,
            "scoreboard-standings: unexpected argument '12' (a part's arguments go into "
            "contest.tsv)\nTry 'scoreboard-standings --help' for more information.\n");
}

}  // namespace
