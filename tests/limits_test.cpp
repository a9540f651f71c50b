// The built tool at its limits: 32,767 result files and directory records,
// the 32,768th of either stopping the run, and a contest of a thousand
// participants against the page a plain model of the rules gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "test_support/contest_test.h"
#include "test_support/directory_record.h"
#include "test_support/exchange_sort.h"
#include "test_support/expected_page.h"
#include "test_support/run_binary.h"

namespace fs = std::filesystem;

using expected_page::kOldPage;

namespace {

std::string numbered(const char* prefix, int number, const char* suffix = "") {
  return std::string(prefix).append(std::to_string(number)).append(suffix);
}

std::size_t rowsOf(const std::string& page) {
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = page.find("<tr>\r\n  <td align", at)) != std::string::npos; ++at)
    ++rows;
  return rows;
}

class LimitsTest : public ContestTest {
 public:
  // The names of the result files, for checking that nothing was left beside them.
  std::vector<std::string> names_;

  void results(int first, int last) {
    for (int i = first; i <= last; ++i) {
      names_.push_back(numbered("P", i, ".TXT"));
      writeFile(work() / names_.back(), "1 0 0\r\n");
    }
  }
  RunResult run(const std::vector<std::string>& arguments) {
    RunOptions options;
    options.arguments = arguments;
    return runProgramIn(work(), options);
  }
  std::vector<std::string> namesAndPage() const {
    std::vector<std::string> all = names_;
    all.push_back("index.htm");
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST_F(LimitsTest, ThirtyTwoThousandResultFilesArePublishedAndOneMoreStops) {
  results(1, 32767);
  RunResult outcome = run({"1", "1", "5", "5"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  std::string page = readFile(pagePath());
  EXPECT_EQ(rowsOf(page), 32767u);
  EXPECT_NE(page.find(">P32767.TXT</td>"), std::string::npos);

  writeFile(pagePath(), kOldPage);
  results(32768, 32768);
  outcome = run({"1", "1", "5", "5"});
  EXPECT_EQ(outcome.status, 201);
  EXPECT_EQ(outcome.output, "Runtime error 201 at 0005:8000.\r\n");
  EXPECT_TRUE(outcome.errors.starts_with("scoreboard: P")) << outcome.errors;
  EXPECT_TRUE(
      outcome.errors.ends_with(".TXT: error: a 32768th result file: a run reads at most 32767\n"))
      << outcome.errors;
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_EQ(listFolder(work()), namesAndPage()) << "a temporary file was left behind";
}

TEST_F(LimitsTest, ThirtyTwoThousandDirectoryRecordsLoadAndOneMoreStops) {
  std::string records;
  for (int i = 1; i <= 32767; ++i)
    records += directoryRecord(numbered("K", i), numbered("Name ", i), numbered("k", i, "@x"));
  writeFile(contest_.root / "db.dat", records);
  results(1, 1);
  writeFile(work() / "K32767.TXT", "1 0 0\r\n");
  names_.push_back("K32767.TXT");
  RunResult outcome = run({"1", "1", "5", "5"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(readFile(pagePath()).find("<a href='mailto:k32767@x'>Name 32767</a>"),
            std::string::npos);

  writeFile(pagePath(), kOldPage);
  writeFile(contest_.root / "db.dat", records + directoryRecord("K32768", "N", "E"));
  outcome = run({"1", "1", "5", "5"});
  EXPECT_EQ(outcome.status, 201);
  EXPECT_EQ(outcome.output, "Runtime error 201 at 0002:8000.\r\n");
  EXPECT_EQ(outcome.errors,
            "scoreboard: ../db.dat: error: record 32768 is one too many: a run reads at most 32767 "
            "participants' records\n");
  EXPECT_EQ(readFile(pagePath()), kOldPage);
  EXPECT_EQ(listFolder(work()), namesAndPage()) << "a temporary file was left behind";
}

// The directory tool lists as many records as a run reads, and says that
// one more is more than a run reads.
TEST_F(LimitsTest, ThirtyTwoThousandDirectoryRecordsAreListedAndOneMoreIsSaid) {
  std::string records, lines;
  for (int i = 1; i <= 32767; ++i) {
    records += directoryRecord(numbered("K", i), numbered("Name ", i), numbered("k", i, "@x"));
    lines += numbered("K", i) + numbered("\tName ", i) + numbered("\tk", i, "@x\n");
  }
  RunOptions options;
  options.binary = SCOREBOARD_DIRECTORY_BINARY;
  options.arguments = {"list", "../db.dat"};
  writeFile(contest_.root / "db.dat", records);
  RunResult listed = runProgramIn(work(), options);
  EXPECT_EQ(listed.status, 0) << listed.errors;
  EXPECT_EQ(listed.output, lines);
  EXPECT_EQ(listed.errors, "");

  writeFile(contest_.root / "db.dat", records + directoryRecord("K32768", "N", "E"));
  listed = runProgramIn(work(), options);
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.output, lines + "K32768\tN\tE\n");
  EXPECT_EQ(listed.errors,
            "scoreboard-directory: ../db.dat: error: holds 32768 records; scoreboard reads at most "
            "32767\n");
}

// One participant of the model: what its file says, scored by the rules.
struct Modelled {
  std::string name;
  int total;
  std::string letters;  // one mark a test
};

TEST_F(LimitsTest, AThousandParticipantsGiveThePageOfThePlainRules) {
  // 20 tests, tests 1 to 10 worth 1 and 11 to 20 worth 11: 121 totals.
  const std::vector<std::string> arguments = {"20", "10", "1", "11"};
  std::mt19937 random(23);
  const char* const kLineEnds[] = {"\r\n", "\n", "\r"};
  std::vector<Modelled> model;
  std::string records;
  for (int i = 1; i <= 1000; ++i) {
    Modelled participant{numbered("P", i, ".TXT"), 0, ""};
    std::string content;
    for (int test = 1; test <= 20; ++test) {
      int status = static_cast<int>(random() % 3) == 0 ? 0 : 1;
      int code = static_cast<int>(random() % 4) - 1;
      content += std::to_string(status) + " " + std::to_string(random() % 2000) + " " +
                 std::to_string(code) + kLineEnds[i % 3];
      participant.total += status == 1 ? (test <= 10 ? 1 : 11) : 0;
      participant.letters += status == 1  ? '.'
                             : code == -1 ? 'T'
                             : code == 0  ? 'F'
                             : code == 1  ? 'O'
                                          : '?';
    }
    writeFile(work() / participant.name, content);
    if (i % 2 == 0) {
      // Every other participant has a record, its key in lower case.
      records += directoryRecord(numbered("p", i), numbered("Participant ", i),
                                 numbered("p", i, "@example.org"));
    }
    model.push_back(participant);
  }
  writeFile(contest_.root / "db.dat", records);

  std::vector<Modelled> ranked;
  for (const std::string& name : folderReadOrder(work())) {
    int i = std::stoi(name.substr(1));
    ranked.push_back(model[static_cast<std::size_t>(i - 1)]);
  }
  exchangeSort(ranked, [](const Modelled& m) { return m.total; });
  std::string rows;
  for (const Modelled& m : ranked) {
    int i = std::stoi(m.name.substr(1));
    std::string cell = i % 2 == 0 ? "<a href='mailto:" + numbered("p", i, "@example.org") + "'>" +
                                        numbered("Participant ", i) + "</a>"
                                  : m.name;
    rows += expected_page::row(cell, expected_page::marks(m.letters), std::to_string(m.total));
  }

  RunResult outcome = run(arguments);
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_TRUE(readFile(pagePath()) == expected_page::page(rows))
      << "the page differs from the model's";
}

}  // namespace
