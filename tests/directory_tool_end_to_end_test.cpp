// Runs the built scoreboard-directory, and scoreboard on what it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/contest_test.h"
#include "test_support/expected_page.h"
#include "test_support/run_binary.h"

namespace fs = std::filesystem;
using expected_page::marks;
using expected_page::page;
using expected_page::row;

namespace {

class DirectoryToolEndToEndTest : public ContestTest {
 protected:
  RunResult tool(std::vector<std::string> arguments) {
    RunOptions options;
    options.binary = SCOREBOARD_DIRECTORY_BINARY;
    options.arguments = std::move(arguments);
    return runProgramIn(contest_.root, options);
  }
};

TEST_F(DirectoryToolEndToEndTest, BuildsADirectoryThatListsBackAndScoreboardReads) {
  const std::string tsv =
      "alice\tAlice \xc3\x86r\xc3\xb8\talice@example.org\n"
      "BOB\tBob <b>\to'bob@example.org\n"
      "ABCDEFGH\tEight\teight@example.org\n";  // a key of as many bytes as a key holds
  writeFile(contest_.root / "people.tsv", "# key\tname\tmail\r\n" + tsv);
  RunResult built = tool({"build", "people.tsv", "db.dat"});
  EXPECT_EQ(built.status, 0);
  EXPECT_EQ(built.errors, "");
  EXPECT_EQ(fs::file_size(contest_.root / "db.dat"), 333u);

  RunResult listed = tool({"list", "db.dat"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.output, tsv);

  writeFile(contest_.work() / "ALICE.TXT", "1 0 0\n");
  writeFile(contest_.work() / "bob.txt", "0 0 1\n");
  writeFile(contest_.work() / "ABCDEFGH.TXT", "1 0 0\n");
  RunOptions scoreboard;
  scoreboard.arguments = {"1", "1", "5", "5"};
  EXPECT_EQ(runProgramIn(contest_.work(), scoreboard).status, 0);
  std::string text = readFile(contest_.work() / "index.htm");
  EXPECT_NE(text.find(row("<a href='mailto:alice@example.org'>Alice \xc3\x86r\xc3\xb8</a>",
                          marks("."), "5")),
            std::string::npos);
  EXPECT_NE(
      text.find(row("<a href='mailto:o&#39;bob@example.org'>Bob &lt;b&gt;</a>", marks("O"), "0")),
      std::string::npos);
  EXPECT_NE(text.find(row("<a href='mailto:eight@example.org'>Eight</a>", marks("."), "5")),
            std::string::npos);
}

TEST_F(DirectoryToolEndToEndTest, BadInputIsNamedAndWritesNothing) {
  writeFile(contest_.root / "people.tsv", "ann\tAnn\tann@x\nALEXANDRA\tAlexandra\talex@x\n");
  writeFile(contest_.root / "db.dat", "old bytes");
  RunResult built = tool({"build", "people.tsv", "db.dat"});
  EXPECT_EQ(built.status, 1);
  EXPECT_EQ(built.errors, "people.tsv:2: error: the key 'ALEXANDRA' is longer than 8 bytes (9)\n");
  EXPECT_EQ(readFile(contest_.root / "db.dat"), "old bytes");
  EXPECT_EQ(listFolder(contest_.root), (std::vector<std::string>{"db.dat", "people.tsv", "work"}));
}

}  // namespace
