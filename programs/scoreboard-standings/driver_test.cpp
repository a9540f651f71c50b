#include "programs/scoreboard-standings/driver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_error.h"
#include "test_support/allocation_faults.h"
#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"
#include "test_support/result_lines.h"
#include "test_support/shown_paths.h"
#include "test_support/sweep.h"
#include "test_support/system_codes.h"

namespace {

const std::string kOldTable = "<p>yesterday's standings</p>\r\n";
const std::string kOldChart = "<svg>yesterday's chart</svg>\n";

// Two parts, a participant of both with a record, one in each alone, and
// the files of the run before.
void addContest(FakePlatform& platform) {
  platform.addFile("contest.tsv",
                   "# folder\ttitle\targuments\napples\tApples\t\npears\tPears\t4 2 1 2\n");
  platform.addFile("db.dat", directoryRecord("ANA", "Ana A.", "ana@example.org"));
  platform.addFile("standings.htm", kOldTable, 0640);
  platform.addFile("standings.svg", kOldChart, 0640);
  platform.addFile("apples/ANA.TXT", resultLines(20, 0));
  platform.addFile("apples/bob.txt", resultLines(2, 18));
  platform.addFile("pears/ana.txt", resultLines(3, 1));
  platform.addFile("pears/CAROL.TXT", resultLines(4, 0));
}

int run(Platform& platform, std::vector<const char*> arguments = {}) {
  arguments.insert(arguments.begin(), "scoreboard-standings");
  return runStandings(platform, static_cast<int>(arguments.size()), arguments.data());
}

const std::vector<const char*> kChartAndAwards = {"--chart", "--awards=1,1,1"};

struct Written {
  std::string table;
  std::string chart;
  std::string withoutDirectory;  // the table
};

Written completeFiles() {
  FakePlatform platform;
  addContest(platform);
  EXPECT_EQ(run(platform, kChartAndAwards), 0);
  FakePlatform without;
  addContest(without);
  without.find("db.dat")->content = "";
  EXPECT_EQ(run(without, kChartAndAwards), 0);
  return {*platform.contentOf("standings.htm"), *platform.contentOf("standings.svg"),
          *without.contentOf("standings.htm")};
}

TEST(RunStandingsTest, ACompleteRunReplacesBothFilesSilently) {
  FakePlatform platform;
  addContest(platform);
  EXPECT_EQ(run(platform, kChartAndAwards), 0);
  EXPECT_EQ(platform.console, "");
  EXPECT_EQ(platform.diagnostics, "");
  std::string table = *platform.contentOf("standings.htm");
  // Ana: 150 in apples, 3 x 1 + 0 in pears; Carol 2 x 1 + 2 x 2; Bob 10.
  EXPECT_NE(
      table.find("<tr class=\"gold\">\r\n  <td align=\"right\">1</td>\r\n  <td align=\"left\" "
                 "nowrap><a href='mailto:ana@example.org'>Ana A.</a></td>\r\n  <td "
                 "align=\"right\">150</td>\r\n  <td align=\"right\">4</td>\r\n  <td "
                 "align=\"right\">154</td>\r\n"),
      std::string::npos)
      << table;
  EXPECT_NE(table.find(">bob.txt</td>\r\n  <td align=\"right\">10</td>\r\n  <td align=\"right\" "
                       "class=\"absent\""),
            std::string::npos);
  EXPECT_NE(platform.contentOf("standings.svg")->find("<svg "), std::string::npos);
  EXPECT_EQ(platform.find("standings.htm")->mode, 0640u) << "the old file's permissions stay";
  EXPECT_TRUE(platform.temporaryFiles().empty());
  EXPECT_EQ(platform.openHandles(), 0);
}

// As for a run: no directory file is an ordinary contest, one that may not
// be read gives the standings of file names and one line that says why.
TEST(RunStandingsTest, AnUnreadableDirectorySaysWhyTheNamesAreFileNames) {
  const Written complete = completeFiles();
  FakePlatform platform;
  addContest(platform);
  platform.find("db.dat")->kind = FakeFile::kDirectory;
  EXPECT_EQ(run(platform, kChartAndAwards), 0);
  EXPECT_EQ(platform.diagnostics,
            "scoreboard-standings: db.dat: warning: cannot read it (is a folder), so every "
            "participant is shown by the name of their result file\n");
  EXPECT_EQ(*platform.contentOf("standings.htm"), complete.withoutDirectory);
}

// A title saved in another encoding is said at its line, and the standings
// are written, its byte shown as \xHH as every title's that is not UTF-8.
TEST(RunStandingsTest, ATitleThatIsNotUtf8IsAWarningAtItsLine) {
  FakePlatform platform;
  addContest(platform);
  platform.find("contest.tsv")->content =
      "# folder\ttitle\targuments\napples\tPomme\xe9\t\npears\tPears\t4 2 1 2\n";
  EXPECT_EQ(run(platform), 0);
  EXPECT_EQ(platform.diagnostics,
            "contest.tsv:2: warning: the title 'Pomme\\xe9' is not UTF-8 (Excel's \"Text (Tab "
            "delimited)\" saves Windows-1252); save it as UTF-8\n");
  EXPECT_NE(platform.contentOf("standings.htm")->find("<th align=\"right\">Pomme\\xe9</th>"),
            std::string::npos);
}

// A listing writes no file: --pages or --chart beside --list is refused,
// and nothing is written or made, a missing page included.
TEST(RunStandingsTest, ListsWithoutWritingAnything) {
  const std::string listing =
      "place\tmatching name\tname\tapples\tpears\ttotal\taward\n"
      "1\tANA\tAna A.\t150\t4\t154\tgold\n"
      "2\tBOB\tbob.txt\t10\t\t10\t\n"
      "3\tCAROL\tCAROL.TXT\t\t6\t6\t\n";
  auto refused = [](const char* option) {
    return "scoreboard-standings: --list writes nothing, so it takes no " + std::string(option) +
           "\nTry 'scoreboard-standings --help' for more information.\n";
  };
  struct Case {
    const char* also;
    int status;
    std::string console;
    std::string words;
  };
  for (const Case& c : {Case{nullptr, 0, listing, ""}, Case{"--pages", 1, "", refused("--pages")},
                        Case{"--chart", 1, "", refused("--chart")}}) {
    FakePlatform platform;
    addContest(platform);
    platform.addFile("apples/index.htm", "yesterday's apples");
    const std::map<std::string, std::string> before = platform.contents();
    std::vector<const char*> arguments = {"--list", "--awards=fractions"};
    if (c.also != nullptr) arguments.push_back(c.also);
    std::string label = c.also != nullptr ? c.also : "--list alone";
    EXPECT_EQ(run(platform, arguments), c.status) << label;
    EXPECT_EQ(platform.console, c.console) << label;
    EXPECT_EQ(platform.diagnostics, c.words) << label;
    EXPECT_EQ(platform.contents(), before) << label;
  }
}

// The system's own words for {ENOENT}, {EIO} and {ENOSPC}, and the
// platform's for a file without a write bit ({NOWRITE}), which differ
// between systems.
std::string withCauses(std::string words) {
  words = withShownPaths(words, {"apples/", "pears/", "plums/"});
  for (auto [name, code] : {std::pair{"{ENOENT}", ENOENT}, {"{EIO}", EIO}, {"{ENOSPC}", ENOSPC}}) {
    std::size_t at = words.find(name);
    if (at != std::string::npos)
      words.replace(at, std::string_view(name).size(), describeSystemError(systemCode(code)));
  }
  if (std::size_t at = words.find("{NOWRITE}"); at != std::string::npos) {
    Message cause{};
    appendCause(cause, refused(kNoWriteBit));
    words.replace(at, std::string_view("{NOWRITE}").size(), view(cause));
  }
  return words;
}

TEST(RunStandingsTest, AFirstRunThatStopsLeavesNoStandings) {
  FakePlatform platform;
  addContest(platform);
  for (const char* name : {"standings.htm", "standings.svg"}) platform.files.erase(name);
  platform.addFile("pears/EVE.TXT", "x\n");
  EXPECT_EQ(run(platform, {"--chart"}), 2);
  EXPECT_EQ(platform.find("standings.htm"), nullptr);
  EXPECT_EQ(platform.find("standings.svg"), nullptr);
}

// Each part's page from before, as a part's run of scoreboard finds it.
// Each part's page from before, and beside it the empty title that the
// setup lays out for the standings to write.
void addPages(FakePlatform& platform) {
  platform.addFile("apples/index.htm", expected_page::kOldPage, 0640);
  platform.addFile("pears/index.htm", expected_page::kOldPage, 0640);
  platform.addFile("apples/title.htm", "");
  platform.addFile("pears/title.htm", "");
}

const std::vector<const char*> kWithPages = {"--pages", "--chart", "--awards=1,1,1"};
const std::vector<std::string> kWrittenFiles = {"standings.htm", "standings.svg",
                                                "apples/index.htm", "pears/index.htm"};

// What each file holds after a run.
std::map<std::string, std::string> contentsOf(FakePlatform& platform) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : kWrittenFiles)
    contents[name] = platform.contentOf(name).value_or("(no file)");
  return contents;
}

const std::map<std::string, std::string> kOldFiles = {{"standings.htm", kOldTable},
                                                      {"standings.svg", kOldChart},
                                                      {"apples/index.htm", expected_page::kOldPage},
                                                      {"pears/index.htm", expected_page::kOldPage}};

const std::string kAnaCell = "<a href='mailto:ana@example.org'>Ana A.</a>";
// Each part's page as a run of scoreboard in its folder writes it, with
// the part's arguments of contest.tsv (pears: 4 tests, 2 of 1 point, 2 of 2).
const std::string kApplesPage = expected_page::page(
    expected_page::row(kAnaCell, expected_page::marks(std::string(20, '.')), "150") +
    expected_page::row("bob.txt", expected_page::marks(".." + std::string(18, 'T')), "10"));
const std::string kPearsPage =
    expected_page::page(expected_page::row("CAROL.TXT", expected_page::marks("...."), "6") +
                        expected_page::row(kAnaCell, expected_page::marks("...T"), "4"));

// What each file holds after a run of a contest with pages from before,
// complete, or without a directory.
std::map<std::string, std::string> writtenFiles(const std::vector<const char*>& arguments,
                                                bool withDirectory = true) {
  FakePlatform platform;
  addContest(platform);
  addPages(platform);
  if (!withDirectory) platform.find("db.dat")->content = "";
  EXPECT_EQ(run(platform, arguments), 0);
  return contentsOf(platform);
}

TEST(RunStandingsTest, WithPagesEachPartsPageIsTheOneItsOwnRunWrites) {
  Written complete = completeFiles();
  FakePlatform platform;
  addContest(platform);
  addPages(platform);
  EXPECT_EQ(run(platform, kWithPages), 0);
  EXPECT_EQ(platform.diagnostics, "");
  EXPECT_EQ(platform.console, "");
  EXPECT_EQ(*platform.contentOf("apples/index.htm"), kApplesPage);
  EXPECT_EQ(*platform.contentOf("pears/index.htm"), kPearsPage);
  EXPECT_EQ(platform.find("pears/index.htm")->mode, 0640u) << "the old page's permissions stay";
  EXPECT_EQ(*platform.contentOf("standings.htm"), complete.table);
  EXPECT_EQ(*platform.contentOf("standings.svg"), complete.chart);
  EXPECT_EQ(*platform.contentOf("apples/title.htm"), "Apples\r\n");
  EXPECT_EQ(*platform.contentOf("pears/title.htm"), "Pears\r\n");
  EXPECT_TRUE(platform.temporaryFiles().empty());
  EXPECT_EQ(platform.openHandles(), 0);

  // A first run makes each page, as a part's own first run does, but no
  // title where the folder holds none, so that a contest laid out before
  // there were titles, whose part folders the runs may not write, is
  // written as it was.
  FakePlatform first;
  addContest(first);
  EXPECT_EQ(run(first, {"--pages"}), 0);
  EXPECT_EQ(first.diagnostics, "");
  EXPECT_EQ(*first.contentOf("apples/index.htm"), kApplesPage);
  EXPECT_EQ(first.find("apples/index.htm")->mode, 0644u);
  EXPECT_EQ(first.find("apples/title.htm"), nullptr);
  EXPECT_EQ(first.find("pears/title.htm"), nullptr);
}

// Beside each page its title, kept with the page: a page that stays keeps
// its title, and a title that cannot be written leaves the page written.
TEST(RunStandingsTest, WithPagesEachPartsTitleGoesWithItsPage) {
  struct Case {
    const char* label;
    const char* readOnly;
    int status;
    std::optional<std::string> applesTitle;
    std::optional<std::string> pearsTitle;
  };
  const Case kCases[] = {
      {"every file written", nullptr, 0, "Apples\r\n", "Pears &amp; &lt;plums&gt;\r\n"},
      {"a page that stays", "pears/index.htm", 3, "Apples\r\n", ""},
      {"a title that stays", "apples/title.htm", 3, "old", "Pears &amp; &lt;plums&gt;\r\n"},
  };
  for (const Case& c : kCases) {
    FakePlatform platform;
    addContest(platform);
    addPages(platform);
    platform.find("contest.tsv")->content = "apples\tApples\t\npears\tPears & <plums>\t4 2 1 2\n";
    if (c.readOnly != nullptr && std::string(c.readOnly).ends_with("title.htm"))
      platform.find(c.readOnly)->content = "old";
    if (c.readOnly != nullptr) platform.find(c.readOnly)->mode = 0444;
    EXPECT_EQ(run(platform, {"--pages"}), c.status) << c.label;
    EXPECT_EQ(platform.contentOf("apples/title.htm"), c.applesTitle) << c.label;
    EXPECT_EQ(platform.contentOf("pears/title.htm"), c.pearsTitle) << c.label;
    EXPECT_EQ(*platform.contentOf("apples/index.htm"), kApplesPage) << c.label;
    if (c.readOnly != nullptr) {
      EXPECT_NE(platform.diagnostics.find(withShownPaths(c.readOnly, {"apples/", "pears/"})),
                std::string::npos)
          << c.label << ": " << platform.diagnostics;
    }
  }
}

// The jury's view of every part's tests, from the tables the standings score.
TEST(RunStandingsTest, StatsCountEachTestOfEveryPart) {
  const std::string kHeader =
      "part\ttest\tpoints\tpassed\ttime limit\tno output file\tnot optimal\tother code\n";
  std::string apples;
  for (int test = 1; test <= 20; ++test) {
    apples += "apples\t" + std::to_string(test) + (test <= 10 ? "\t5\t" : "\t10\t") +
              (test <= 2 ? "2\t0" : "1\t1") + "\t0\t0\t0\n";
  }
  const std::string pears =
      "pears\t1\t1\t2\t0\t0\t0\t0\n"
      "pears\t2\t1\t2\t0\t0\t0\t0\n"
      "pears\t3\t2\t2\t0\t0\t0\t0\n"
      "pears\t4\t2\t1\t1\t0\t0\t0\n";
  FakePlatform listed;
  addContest(listed);
  const std::map<std::string, std::string> before = listed.contents();
  EXPECT_EQ(run(listed, {"--stats", "--list"}), 0);
  EXPECT_EQ(listed.console, kHeader + apples + pears);
  EXPECT_EQ(listed.contents(), before);

  FakePlatform written;
  addContest(written);
  EXPECT_EQ(run(written, {"--stats", "--awards=fractions"}), 0);
  EXPECT_EQ(written.diagnostics, "");
  std::optional<std::string> page = written.contentOf("stats.htm");
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find("<h2>Apples</h2>\r\n<p>2 participants</p>"), std::string::npos) << *page;
  EXPECT_NE(page->find("<h2>Pears</h2>\r\n<p>2 participants</p>"), std::string::npos);
  EXPECT_NE(page->find("<tr class=\"everybody\"><td>1</td><td>5</td><td>2</td>"),
            std::string::npos);
  std::optional<std::string> chart = written.contentOf("stats.svg");
  ASSERT_TRUE(chart.has_value());
  EXPECT_NE(chart->find(">Pears: 2 participants</text>"), std::string::npos);

  // A part that stops keeps the old view, as it keeps the old standings.
  FakePlatform stopped;
  addContest(stopped);
  stopped.addFile("stats.htm", "old");
  stopped.addFile("pears/EVE.TXT", "x\n");
  EXPECT_EQ(run(stopped, {"--stats"}), 2);
  EXPECT_EQ(stopped.contentOf("stats.htm"), "old");
  EXPECT_EQ(stopped.find("stats.svg"), nullptr);

  // A view that cannot be written leaves the standings written, and says so.
  FakePlatform readOnly;
  addContest(readOnly);
  readOnly.addFile("stats.htm", "old", 0444);
  EXPECT_EQ(run(readOnly, {"--stats"}), 3);
  EXPECT_EQ(readOnly.contentOf("stats.htm"), "old");
  EXPECT_NE(*readOnly.contentOf("standings.htm"), kOldTable);
  EXPECT_EQ(
      readOnly.diagnostics,
      withCauses("scoreboard-standings: stats.htm: error: {NOWRITE}, so a run leaves it alone\n"));
  EXPECT_TRUE(readOnly.temporaryFiles().empty());
}

// A count of 32,767 golds is the most a place can be, and gives every row gold.
TEST(RunStandingsTest, TakesTheMostGoldsThereArePlaces) {
  FakePlatform platform;
  addContest(platform);
  EXPECT_EQ(run(platform, {"--list", "--awards=32767,0,0"}), 0);
  EXPECT_EQ(platform.console,
            "place\tmatching name\tname\tapples\tpears\ttotal\taward\n"
            "1\tANA\tAna A.\t150\t4\t154\tgold\n"
            "2\tBOB\tbob.txt\t10\t\t10\tgold\n"
            "3\tCAROL\tCAROL.TXT\t\t6\t6\tgold\n");
  FakePlatform beyond;
  addContest(beyond);
  EXPECT_EQ(run(beyond, {"--list", "--awards=32768,0,0"}), 1);
  EXPECT_EQ(beyond.console, "");
}

// What a run ends with: its status, what standard error holds, and the
// files that are not as before, with what they hold (kNewFile: what a
// complete run writes there).
struct Ending {
  int status;
  std::string words;
  std::map<std::string, std::string> changed = {};
};

const std::string kNewFile = "(as a complete run writes it)";

const std::string kStandingsKept =
    "scoreboard-standings: standings.htm: note: keeps the old standings, and standings.svg the "
    "old chart\n";

// A run without --pages and one with it: where a part would stop its own
// run, the standings stay, and with --pages the part's page stays as that
// run leaves it while every other part's page is written. A file that
// cannot be replaced keeps its old content alone.
struct StopCase {
  const char* label;
  void (*arrange)(FakePlatform&);
  std::vector<const char*> arguments;  // before --pages
  Fault fault;
  std::optional<Ending> alone;      // without --pages
  std::optional<Ending> withPages;  // with --pages
};

const StopCase kStopCases[] = {
    {"a bad token in a part",
     [](FakePlatform& p) { p.addFile("pears/EVE.TXT", "1 0 0\nO 0 0\n"); },
     kChartAndAwards,
     {},
     Ending{2,
            "pears/EVE.TXT:2: error: test 2: the status 'O' is not an integer (result file 3 in "
            "the order the folder lists them)\n"
            "scoreboard-standings: pears: note: a run of scoreboard in it stops: Runtime error 106 "
            "at 0005:0003.\n"},
     Ending{2,
            "pears/EVE.TXT:2: error: test 2: the status 'O' is not an integer (result file 3 in "
            "the order the folder lists them)\n"
            "scoreboard-standings: pears: note: its page keeps the old table, as a run of "
            "scoreboard in it stops: Runtime error 106 at 0005:0003.\n" +
                kStandingsKept,
            {{"apples/index.htm", kApplesPage}}}},
    {"a bad token in a part without a page",
     [](FakePlatform& p) {
       p.addFile("pears/EVE.TXT", "x\n");
       p.files.erase("pears/index.htm");
     },
     kChartAndAwards,
     {},
     {},
     Ending{2,
            "pears/EVE.TXT:1: error: test 1: the status 'x' is not an integer (result file 3 in "
            "the order the folder lists them)\n"
            "scoreboard-standings: pears: note: its page keeps the old table, as a run of "
            "scoreboard in it stops: Runtime error 106 at 0005:0003.\n" +
                kStandingsKept,
            {{"apples/index.htm", kApplesPage}, {"pears/index.htm", ""}}}},
    {"a 21st test asked for",
     [](FakePlatform& p) { p.find("contest.tsv")->content += "plums\tPlums\t21 1 1 1\n"; },
     {},
     {},
     Ending{2,
            "scoreboard-standings: plums/ANN.TXT: error: 21 tests asked for, a run reads at most "
            "20\n"
            "scoreboard-standings: plums: note: a run of scoreboard in it stops: Runtime error "
            "201 at 0005:0001.\n"},
     {}},
    {"a missing part folder",
     [](FakePlatform& p) { p.find("contest.tsv")->content += "figs\tFigs\n"; },
     kChartAndAwards,
     {},
     Ending{2, "contest.tsv:4: error: the part's folder 'figs' is not in the contest folder: "
               "{ENOENT}\n"},
     Ending{2,
            "contest.tsv:4: error: the part's folder 'figs' is not in the contest folder: "
            "{ENOENT}\n" +
                kStandingsKept,
            {{"apples/index.htm", kApplesPage}, {"pears/index.htm", kPearsPage}}}},
    {"a part's folder that fails to be read",
     [](FakePlatform&) {},
     kChartAndAwards,
     {Call::kNextEntry, 1, Fault::kError, EIO},
     Ending{2, "contest.tsv:2: error: the part's folder 'apples' cannot be read: {EIO}\n"},
     Ending{2,
            "contest.tsv:2: error: the part's folder 'apples' cannot be read: {EIO}\n" +
                kStandingsKept,
            {{"pears/index.htm", kPearsPage}}}},
    {"two files of one part that are one participant",
     [](FakePlatform& p) { p.addFile("apples/Ana.txt", resultLines(1, 0)); },
     kChartAndAwards,
     {},
     Ending{2,
            "scoreboard-standings: apples/Ana.txt: error: is the same participant as "
            "apples/ANA.TXT (ASCII letter case aside); a part holds one file a participant\n"},
     Ending{2,
            "scoreboard-standings: apples/Ana.txt: error: is the same participant as "
            "apples/ANA.TXT (ASCII letter case aside); a part holds one file a participant\n" +
                kStandingsKept,
            {{"apples/index.htm",
              expected_page::page(
                  expected_page::row(kAnaCell, expected_page::marks(std::string(20, '.')), "150") +
                  expected_page::row("bob.txt",
                                     expected_page::marks(".." + std::string(18, 'T')), "10") +
                  expected_page::row(kAnaCell, expected_page::marks("." + std::string(19, 'F')),
                                     "5"))},
             {"pears/index.htm", kPearsPage}}}},
    {"a short directory record",
     [](FakePlatform& p) { p.find("db.dat")->content += "short"; },
     kChartAndAwards,
     {},
     Ending{2, "scoreboard-standings: db.dat: error: record 2 is cut short: the file must be "
               "whole records of 111 bytes\n"},
     Ending{2, "scoreboard-standings: db.dat: error: record 2 is cut short: the file must be "
               "whole records of 111 bytes\n"}},
    {"no contest.tsv",
     [](FakePlatform& p) { p.find("contest.tsv")->kind = FakeFile::kDirectory; },
     {},
     {},
     Ending{1, "scoreboard-standings: contest.tsv: error: cannot open it: is a folder (run "
               "scoreboard-standings in the contest folder, which holds it)\n"},
     {}},
    {"a UTF-16 contest.tsv",
     [](FakePlatform& p) {
       std::string text = "\xFF\xFE";
       for (char c : std::string("apples\tApples\r\n")) text += std::string{c, '\0'};
       p.find("contest.tsv")->content = text;
     },
     {},
     {},
     Ending{1, "scoreboard-standings: contest.tsv: error: is UTF-16, which scoreboard-standings "
               "cannot read; save it as UTF-8\n"},
     {}},
    {"bad lines of contest.tsv",
     [](FakePlatform& p) { p.find("contest.tsv")->content += "a/b\tAB\nc\tC\t1 2\n"; },
     kChartAndAwards,
     {},
     Ending{1, "contest.tsv:4: error: the folder 'a/b' is not one name: a part's folder stands "
               "directly in the contest folder (no /, \\ or NUL)\n"
               "contest.tsv:5: error: the arguments '1 2' are 2 arguments; a part takes 4 (TESTS "
               "FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS) or none\n"},
     Ending{1, "contest.tsv:4: error: the folder 'a/b' is not one name: a part's folder stands "
               "directly in the contest folder (no /, \\ or NUL)\n"
               "contest.tsv:5: error: the arguments '1 2' are 2 arguments; a part takes 4 (TESTS "
               "FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS) or none\n"}},
    {"an unknown option",
     [](FakePlatform&) {},
     {"--award=1,1,1"},
     {},
     Ending{1, "scoreboard-standings: unrecognized option '--award=1,1,1'\n"
               "Try 'scoreboard-standings --help' for more information.\n"},
     {}},
    {"a bad award rule",
     [](FakePlatform&) {},
     {"--awards=1,1"},
     {},
     Ending{1, "scoreboard-standings: --awards takes G,S,B (three counts from 0 to 32767) or "
               "fractions, not '1,1'\nTry 'scoreboard-standings --help' for more information.\n"},
     {}},
    {"standings.htm that is a folder",
     [](FakePlatform& p) { p.find("standings.htm")->kind = FakeFile::kDirectory; },
     kChartAndAwards,
     {},
     Ending{3, "scoreboard-standings: standings.htm: error: is a folder, not a page a run can "
               "replace\n"},
     Ending{3,
            "scoreboard-standings: standings.htm: error: is a folder, not a page a run can "
            "replace\n",
            {{"apples/index.htm", kApplesPage}, {"pears/index.htm", kPearsPage}}}},
    {"standings.htm that is a folder, and a bad token",
     [](FakePlatform& p) {
       p.find("standings.htm")->kind = FakeFile::kDirectory;
       p.addFile("apples/EVE.TXT", "1 x 0\n");
     },
     kChartAndAwards,
     {},
     {},
     Ending{2,
            "scoreboard-standings: standings.htm: error: is a folder, not a page a run can "
            "replace\n"
            "apples/EVE.TXT:1: error: test 1: the value 'x' is not an integer (result file 3 in "
            "the order the folder lists them)\n"
            "scoreboard-standings: apples: note: its page keeps the old table, as a run of "
            "scoreboard in it stops: Runtime error 106 at 0005:0003.\n" +
                kStandingsKept,
            {{"pears/index.htm", kPearsPage}}}},
    // The status is the part's: a part that stops outranks a page that
    // cannot be written.
    {"a bad token in a part, and a read-only page in another",
     [](FakePlatform& p) {
       p.addFile("apples/EVE.TXT", "1 x 0\n");
       p.find("pears/index.htm")->mode = 0444;
     },
     kChartAndAwards,
     {},
     {},
     Ending{2,
            "apples/EVE.TXT:1: error: test 1: the value 'x' is not an integer (result file 3 in "
            "the order the folder lists them)\n"
            "scoreboard-standings: apples: note: its page keeps the old table, as a run of "
            "scoreboard in it stops: Runtime error 106 at 0005:0003.\n"
            "scoreboard-standings: pears/index.htm: error: {NOWRITE}, so a run leaves it alone\n" +
                kStandingsKept}},
    {"a read-only chart",
     [](FakePlatform& p) { p.find("standings.svg")->mode = 0444; },
     kChartAndAwards,
     {},
     Ending{3, "scoreboard-standings: standings.svg: error: {NOWRITE}, so a run leaves it alone\n"},
     Ending{3, "scoreboard-standings: standings.svg: error: {NOWRITE}, so a run leaves it alone\n",
            {{"apples/index.htm", kApplesPage}, {"pears/index.htm", kPearsPage}}}},
    {"a read-only page",
     [](FakePlatform& p) { p.find("pears/index.htm")->mode = 0444; },
     kChartAndAwards,
     {},
     {},
     Ending{3, "scoreboard-standings: pears/index.htm: error: {NOWRITE}, so a run leaves it alone\n",
            {{"apples/index.htm", kApplesPage},
             {"standings.htm", kNewFile},
             {"standings.svg", kNewFile}}}},
    // The chart is written first, then the table, which goes in place after
    // it, then each page.
    {"a full disk at the chart",
     [](FakePlatform&) {},
     kChartAndAwards,
     {Call::kWrite, 1, Fault::kError, ENOSPC},
     Ending{3, "scoreboard-standings: standings.svg: error: cannot write the new page, so the old "
               "one stays: {ENOSPC}\n"},
     Ending{3,
            "scoreboard-standings: standings.svg: error: cannot write the new page, so the old "
            "one stays: {ENOSPC}\n",
            {{"apples/index.htm", kApplesPage}, {"pears/index.htm", kPearsPage}}}},
    {"a full disk at a page",
     [](FakePlatform&) {},
     kChartAndAwards,
     {Call::kWrite, 3, Fault::kError, ENOSPC},
     {},
     Ending{3,
            "scoreboard-standings: apples/index.htm: error: cannot write the new page, so the "
            "old one stays: {ENOSPC}\n",
            {{"pears/index.htm", kPearsPage},
             {"standings.htm", kNewFile},
             {"standings.svg", kNewFile}}}},
    // Each page's title goes in place right after it.
    {"a failing rename of the last page",
     [](FakePlatform&) {},
     kChartAndAwards,
     {Call::kMoveOver, 5, Fault::kError, EIO},
     {},
     Ending{3,
            "scoreboard-standings: pears/index.htm: error: cannot write the new page, so the "
            "old one stays: {EIO}\n",
            {{"apples/index.htm", kApplesPage},
             {"standings.htm", kNewFile},
             {"standings.svg", kNewFile}}}},
};

TEST(RunStandingsTest, AStopSaysWhyAndKeepsTheOldFiles) {
  const std::map<std::string, std::string> complete = writtenFiles(kWithPages);
  for (const StopCase& c : kStopCases) {
    for (bool pages : {false, true}) {
      const std::optional<Ending>& ending = pages ? c.withPages : c.alone;
      if (!ending) continue;
      std::string label = std::string(c.label) + (pages ? ", with --pages" : "");
      FakePlatform platform;
      addContest(platform);
      addPages(platform);
      platform.addFile("plums/ANN.TXT", "1 0 0\n");
      c.arrange(platform);
      FaultyPlatform faulty(platform);
      faulty.fault = c.fault;
      faulty.quiet = true;
      std::vector<const char*> arguments = c.arguments;
      if (pages) arguments.push_back("--pages");
      EXPECT_EQ(run(faulty, arguments), ending->status) << label;
      EXPECT_EQ(faulty.diagnostics, withCauses(ending->words)) << label;
      EXPECT_EQ(platform.console, "") << label;
      std::map<std::string, std::string> expected = kOldFiles;
      for (const auto& [name, content] : ending->changed)
        expected[name] = content == kNewFile ? complete.at(name) : content;
      std::map<std::string, std::string> contents = contentsOf(platform);
      if (platform.find("standings.htm")->kind == FakeFile::kDirectory)
        contents.erase("standings.htm"), expected.erase("standings.htm");
      EXPECT_EQ(contents, expected) << label;
      EXPECT_EQ(platform.find("figs/index.htm"), nullptr) << label;
      EXPECT_TRUE(platform.temporaryFiles().empty()) << label;
      EXPECT_EQ(platform.openHandles(), 0) << label;
    }
  }
}

// Every platform call of a run fails in turn, and then a Ctrl-C and a
// Ctrl-Break arrive at each, with --pages and without: every file is the
// old one or the new one, the table new only with its chart; a Ctrl-C
// before the first rename leaves them all old, and one from it on all
// new; a part that stops keeps the standings.
TEST(RunStandingsTest, EveryFailingCallAndEveryBreakKeepsEachFileOldOrNew) {
  for (const std::vector<const char*>& arguments : {kChartAndAwards, kWithPages}) {
    const std::map<std::string, std::string> complete = writtenFiles(arguments);
    const std::map<std::string, std::string> withoutDirectory = writtenFiles(arguments, false);
    // The chart's rename, the first, as the how-manieth call of a run.
    FakePlatform clean;
    addContest(clean);
    addPages(clean);
    FaultyPlatform counted(clean);
    counted.fault = {Call::kMoveOver, 1, Fault::kCtrlBreak, 0};
    counted.quiet = true;
    run(counted, arguments);
    const int firstRename = counted.hitAt;
    ASSERT_GT(firstRename, 0);
    for (Fault::Kind kind : {Fault::kError, Fault::kCtrlC, Fault::kCtrlBreak}) {
      int swept = sweepCalls(600, [&](int k) {
        FakePlatform platform;
        addContest(platform);
        addPages(platform);
        FaultyPlatform faulty(platform);
        faulty.fault = {Call::kAny, k, kind, 0};
        faulty.quiet = true;
        int status = run(faulty, arguments);
        if (!faulty.faultHit) return false;
        std::string at = "call " + std::to_string(k) + " of " + std::to_string(arguments.size()) +
                         " arguments, " + faulty.faultPath;
        std::map<std::string, std::string> contents = contentsOf(platform);
        // A db.dat that cannot be opened for want of it is no directory, as for a run.
        bool noDirectory = kind == Fault::kError && faulty.faultHit == Call::kOpenForReading &&
                           faulty.faultPath == "db.dat";
        const auto& fresh = noDirectory ? withoutDirectory : complete;
        for (const std::string& name : kWrittenFiles)
          EXPECT_TRUE(contents[name] == kOldFiles.at(name) || contents[name] == fresh.at(name))
              << at << ": " << name;
        if (kind == Fault::kCtrlBreak) {
          EXPECT_EQ(status, 255) << at;
          EXPECT_EQ(faulty.console, "^C\r\n") << at;
          EXPECT_EQ(contents, fresh) << at;
        } else if (kind == Fault::kCtrlC) {
          EXPECT_EQ(status, k < firstRename ? 255 : 0) << at;
          EXPECT_EQ(contents, k < firstRename ? kOldFiles : fresh) << at;
        } else if (status == 0) {
          EXPECT_EQ(contents, fresh) << at;
        } else {
          EXPECT_NE(faulty.diagnostics, "") << at;
          if (status == 2) {
            EXPECT_EQ(contents["standings.htm"], kOldTable) << at;
            EXPECT_EQ(contents["standings.svg"], kOldChart) << at;
          }
        }
        bool tableNew = contents["standings.htm"] == fresh.at("standings.htm");
        bool chartNew = contents["standings.svg"] == fresh.at("standings.svg");
        EXPECT_TRUE(tableNew == chartNew || (chartNew && k > firstRename)) << at;
        EXPECT_TRUE(platform.temporaryFiles().empty()) << at;
        EXPECT_EQ(platform.openHandles(), 0) << at;
        return true;
      });
      EXPECT_GT(swept, 30);
    }
  }
}

// Each allocation of a whole run with --pages fails in turn, and every one
// after it, as in a process whose memory has run out: the standings stop
// with the number of their own, its line and one line of words, and every
// file, the standings, the chart and each part's page, keeps its old content.
TEST(RunStandingsTest, WithPagesEveryFailingAllocationKeepsEveryFileOld) {
  std::vector<const char*> arguments = {"scoreboard-standings"};
  arguments.insert(arguments.end(), kWithPages.begin(), kWithPages.end());
  const std::string words = "scoreboard-standings: error: not enough memory for ";
  int swept = sweepCalls(5000, [&](int k) {
    FakePlatform platform;
    addContest(platform);
    addPages(platform);
    FaultyPlatform faulty(platform);
    faulty.quiet = true;
    allocation_faults::arm(k);
    int status = runStandings(faulty, static_cast<int>(arguments.size()), arguments.data());
    if (!allocation_faults::disarm()) {
      EXPECT_EQ(status, 0) << faulty.diagnostics;
      return false;
    }
    std::string at = "allocation " + std::to_string(k);
    EXPECT_EQ(status, kOutOfMemory) << at;
    EXPECT_TRUE(faulty.console == "Runtime error 203 at 0002:0000.\r\n" ||
                faulty.console == "Runtime error 203 at 0005:0000.\r\n" ||
                faulty.console == "Runtime error 203 at 0007:0000.\r\n")
        << at << ": " << faulty.console;
    EXPECT_TRUE(faulty.diagnostics.starts_with(words)) << at << ": " << faulty.diagnostics;
    EXPECT_EQ(faulty.diagnostics.find('\n'), faulty.diagnostics.size() - 1) << at;
    EXPECT_EQ(contentsOf(platform), kOldFiles) << at;
    EXPECT_TRUE(platform.temporaryFiles().empty()) << at;
    EXPECT_EQ(platform.openHandles(), 0) << at;
    return true;
  });
  EXPECT_GT(swept, 100);
}

}  // namespace
