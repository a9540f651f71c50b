#include "directory_tool/directory_tool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/directory_record.h"
#include "testing/fake_platform.h"

namespace {

int run(FakePlatform& platform, std::vector<const char*> words) {
  words.insert(words.begin(), "scoreboard-directory");
  return runDirectoryTool(platform, static_cast<int>(words.size()), words.data());
}

TEST(DirectoryToolTest, BuildWritesTheRecordsAndListGivesTheLinesBack) {
  FakePlatform platform;
  const std::string tsv = "ann\tAnn Lee\tann@example.org\nBOB\tBob\tbob@example.org\n";
  platform.addFile("people.tsv", tsv);
  ASSERT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolSuccess);
  EXPECT_EQ(platform.diagnostics, "");
  std::string expected = directoryRecord("ann", "Ann Lee", "ann@example.org") +
                         directoryRecord("BOB", "Bob", "bob@example.org");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == '#') expected[i] = '\0';  // the tool writes zeros after each text
  }
  EXPECT_EQ(*platform.contentOf("db.dat"), expected);

  EXPECT_EQ(run(platform, {"list", "db.dat"}), kToolSuccess);
  EXPECT_EQ(platform.console, tsv);
}

TEST(DirectoryToolTest, BadInputWritesNothing) {
  FakePlatform platform;
  platform.addFile("people.tsv", "ann\tAnn\tann@x\nALEXANDRA\tAlexandra\talex@x\n");
  platform.addFile("db.dat", "old", 0644);
  EXPECT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.diagnostics,
            "scoreboard-directory: people.tsv: line 2: key 'ALEXANDRA' is longer than 8 bytes\n");
  EXPECT_EQ(*platform.contentOf("db.dat"), "old");
  EXPECT_EQ(platform.workingDirectoryNames(), (std::vector<std::string>{"people.tsv", "db.dat"}));
}

TEST(DirectoryToolTest, AFailedWriteKeepsTheOldFileAndNoTemporary) {
  for (Call call : {Call::kWrite, Call::kSync, Call::kClose, Call::kMoveOver}) {
    FakePlatform platform;
    platform.addFile("people.tsv", "ann\tAnn\tann@x\n");
    platform.addFile("db.dat", "old", 0644);
    platform.fault = {call, call == Call::kClose ? 2 : 1, Fault::kError, ENOSPC};
    EXPECT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolBadInput);
    EXPECT_EQ(platform.diagnostics,
              "scoreboard-directory: db.dat: cannot write: No space left on device\n");
    EXPECT_EQ(*platform.contentOf("db.dat"), "old");
    EXPECT_EQ(platform.workingDirectoryNames(), (std::vector<std::string>{"people.tsv", "db.dat"}));
  }
}

TEST(DirectoryToolTest, AFailedWriteOfANewFileLeavesNoFile) {
  FakePlatform platform;
  platform.addFile("people.tsv", "ann\tAnn\tann@x\n");
  platform.fault = {Call::kWrite, 1, Fault::kError, ENOSPC};
  EXPECT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.workingDirectoryNames(), (std::vector<std::string>{"people.tsv"}));
}

TEST(DirectoryToolTest, ListRefusesAShortLastRecord) {
  FakePlatform platform;
  platform.addFile("db.dat", directoryRecord("ann", "Ann", "a@x") + "short");
  EXPECT_EQ(run(platform, {"list", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.console, "ann\tAnn\ta@x\n");
  EXPECT_EQ(platform.diagnostics,
            "scoreboard-directory: db.dat: ends in a record of 5 bytes; every record has 111\n");
}

TEST(DirectoryToolTest, UnknownWordsShowTheUsage) {
  for (std::vector<const char*> words : std::vector<std::vector<const char*>>{
           {}, {"list"}, {"build", "a.tsv"}, {"remove", "db.dat"}, {"list", "a", "b"}}) {
    FakePlatform platform;
    EXPECT_EQ(run(platform, words), kToolUsage);
    EXPECT_TRUE(platform.diagnostics.starts_with("usage: scoreboard-directory build"));
  }
}

TEST(DirectoryToolTest, AMissingFileIsNamed) {
  FakePlatform platform;
  EXPECT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.diagnostics,
            "scoreboard-directory: people.tsv: cannot open: No such file or directory\n");
  EXPECT_EQ(platform.find("db.dat"), nullptr);
}

TEST(DirectoryToolTest, DropsAByteOrderMarkSoTheFirstKeyStillMatches) {
  FakePlatform platform;
  platform.addFile("people.tsv",
                   "\xEF\xBB\xBF"
                   "ann\tAnn\tann@x\n");
  ASSERT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolSuccess);
  EXPECT_EQ(platform.diagnostics,
            "scoreboard-directory: people.tsv: warning: dropped the UTF-8 byte-order mark at its "
            "start\n");
  EXPECT_EQ(platform.contentOf("db.dat")->substr(0, 4),
            "\x03"
            "ann");
}

TEST(DirectoryToolTest, HelpAndVersionGoToStandardOutput) {
  FakePlatform platform;
  EXPECT_EQ(run(platform, {"--help"}), kToolSuccess);
  EXPECT_TRUE(platform.console.starts_with("usage: scoreboard-directory build"));
  platform.console.clear();
  EXPECT_EQ(run(platform, {"--version"}), kToolSuccess);
  EXPECT_EQ(platform.console, "scoreboard-directory " SCOREBOARD_VERSION "\n");
  EXPECT_EQ(platform.diagnostics, "");
  EXPECT_EQ(platform.calls, 0);
}

}  // namespace
