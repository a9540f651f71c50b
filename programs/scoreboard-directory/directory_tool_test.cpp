#include "programs/scoreboard-directory/directory_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "directory/directory.h"
#include "platform/system_error.h"
#include "test_support/directory_record.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"
#include "test_support/sweep.h"
#include "test_support/system_codes.h"

namespace {

int run(Platform& platform, std::vector<const char*> words) {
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
  EXPECT_EQ(platform.diagnostics, "people.tsv:2: error: key 'ALEXANDRA' is longer than 8 bytes\n");
  EXPECT_EQ(*platform.contentOf("db.dat"), "old");
  EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv", "db.dat"}));
}

TEST(DirectoryToolTest, AFailedWriteKeepsTheOldFileAndNoTemporary) {
  for (Call call : {Call::kWrite, Call::kSync, Call::kClose, Call::kMoveOver}) {
    FakePlatform platform;
    platform.addFile("people.tsv", "ann\tAnn\tann@x\n");
    platform.addFile("db.dat", "old", 0644);
    FaultyPlatform faulty(platform);
    faulty.fault = {call, call == Call::kClose ? 2 : 1, Fault::kError, ENOSPC};
    EXPECT_EQ(run(faulty, {"build", "people.tsv", "db.dat"}), kToolBadInput);
    EXPECT_EQ(platform.diagnostics, "scoreboard-directory: db.dat: error: cannot write: " +
                                        std::string(describeSystemError(systemCode(ENOSPC))) +
                                        "\n");
    EXPECT_EQ(*platform.contentOf("db.dat"), "old");
    EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv", "db.dat"}));
  }
}

TEST(DirectoryToolTest, AFailedWriteOfANewFileLeavesNoFile) {
  FakePlatform platform;
  platform.addFile("people.tsv", "ann\tAnn\tann@x\n");
  FaultyPlatform faulty(platform);
  faulty.fault = {Call::kWrite, 1, Fault::kError, ENOSPC};
  EXPECT_EQ(run(faulty, {"build", "people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv"}));
}

TEST(DirectoryToolTest, ListRefusesAShortLastRecord) {
  FakePlatform platform;
  platform.addFile("db.dat", directoryRecord("ann", "Ann", "a@x") + "short");
  EXPECT_EQ(run(platform, {"list", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.console, "ann\tAnn\ta@x\n");
  EXPECT_EQ(
      platform.diagnostics,
      "scoreboard-directory: db.dat: error: ends in a record of 5 bytes; every record has 111\n");
}

TEST(DirectoryToolTest, AWrongCommandLineSaysWhatIsWrongAndWhereHelpIs) {
  const std::pair<std::vector<const char*>, std::string> kCases[] = {
      {{}, "no command: build or list"},
      {{"list"}, "list takes one file, the directory file to list"},
      {{"list", "a", "b"}, "list takes one file, the directory file to list"},
      {{"build", "a.tsv"},
       "build takes two files, the TSV file to read and the directory file to write"},
      {{"remove", "db.dat"}, "unknown command 'remove': build or list"},
  };
  for (const auto& [words, problem] : kCases) {
    FakePlatform platform;
    EXPECT_EQ(run(platform, words), kToolUsage) << problem;
    EXPECT_EQ(platform.diagnostics, "scoreboard-directory: " + problem +
                                        "\nTry 'scoreboard-directory --help' for more "
                                        "information.\n");
    EXPECT_EQ(platform.console, "");
  }
}

TEST(DirectoryToolTest, ReadsAsManyBytesOfTsvAsItTakesAndRefusesOneMore) {
  // One line, then empty lines, which build passes over, up to the size.
  const std::string line = "ann\tAnn\tann@x\n";
  const std::string largest = line + std::string(kLargestTsv - line.size(), '\n');
  FakePlatform platform;
  platform.addFile("people.tsv", largest);
  EXPECT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolSuccess);
  EXPECT_EQ(platform.diagnostics, "");
  EXPECT_EQ(platform.contentOf("db.dat")->size(), kRecordSize);

  FakePlatform larger;
  larger.addFile("people.tsv", largest + "\n");
  EXPECT_EQ(run(larger, {"build", "people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(larger.diagnostics,
            "scoreboard-directory: people.tsv: error: is larger than 16 MiB, more than 32767 "
            "records need\n");
  EXPECT_EQ(larger.find("db.dat"), nullptr);
}

TEST(DirectoryToolTest, AMissingFileIsNamed) {
  FakePlatform platform;
  EXPECT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.diagnostics, "scoreboard-directory: people.tsv: error: cannot open: " +
                                      std::string(describeSystemError(systemCode(ENOENT))) + "\n");
  EXPECT_EQ(platform.find("db.dat"), nullptr);
}

// As the user typed it, so that an editor opens ..\\people.tsv at its line.
TEST(DirectoryToolTest, APathIsNamedAsGivenWithOnlyWhatATerminalActsOnEscaped) {
  FakePlatform platform;
  platform.addFile("..\\people.tsv", "ann\tAnn\tann@x\nALEXANDRA\tAlexandra\talex@x\n");
  EXPECT_EQ(run(platform, {"build", "..\\people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.diagnostics,
            "..\\people.tsv:2: error: key 'ALEXANDRA' is longer than 8 bytes\n");
  platform.diagnostics.clear();
  EXPECT_EQ(run(platform, {"list", "C:\\red\x1b[31m.dat"}), kToolBadInput);
  EXPECT_EQ(platform.diagnostics,
            "scoreboard-directory: C:\\red\\x1b[31m.dat: error: cannot open: " +
                std::string(describeSystemError(systemCode(ENOENT))) + "\n");
}

TEST(DirectoryToolTest, DropsAByteOrderMarkSoTheFirstKeyStillMatches) {
  FakePlatform platform;
  platform.addFile("people.tsv",
                   "\xEF\xBB\xBF"
                   "ann\tAnn\tann@x\n");
  ASSERT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolSuccess);
  EXPECT_EQ(platform.diagnostics,
            "people.tsv:1: warning: dropped the UTF-8 byte-order mark at its start\n");
  EXPECT_EQ(platform.contentOf("db.dat")->substr(0, 4),
            "\x03"
            "ann");
}

TEST(DirectoryToolTest, RefusesUtf16InOneLineAndWritesNothing) {
  for (const char* mark : {"\xFF\xFE", "\xFE\xFF"}) {
    FakePlatform platform;
    std::string tsv = mark;
    for (char c : std::string("ANNA\tAnna\ta@x\r\n"))
      tsv += mark[0] == '\xFF' ? std::string{c, '\0'} : std::string{'\0', c};
    platform.addFile("people16.tsv", tsv);
    platform.addFile("db.dat", "old", 0644);
    EXPECT_EQ(run(platform, {"build", "people16.tsv", "db.dat"}), kToolBadInput);
    EXPECT_EQ(platform.diagnostics,
              "scoreboard-directory: people16.tsv: error: is UTF-16, which scoreboard-directory "
              "cannot read; save it as UTF-8\n");
    EXPECT_EQ(*platform.contentOf("db.dat"), "old");
  }
}

TEST(DirectoryToolTest, HelpAndVersionGoToStandardOutput) {
  FakePlatform platform;
  FaultyPlatform counted(platform);
  EXPECT_EQ(run(counted, {"--help"}), kToolSuccess);
  EXPECT_TRUE(platform.console.starts_with("Usage: scoreboard-directory build"));
  platform.console.clear();
  EXPECT_EQ(run(counted, {"--version"}), kToolSuccess);
  EXPECT_TRUE(platform.console.starts_with("scoreboard-directory 1."));
  EXPECT_NE(platform.console.find("\nLicense MIT"), std::string::npos);
  EXPECT_EQ(platform.diagnostics, "");
  EXPECT_EQ(counted.calls, 0);
}

TEST(DirectoryToolTest, ABreakAtAnyCallLeavesTheOldFileAndNoTemporary) {
  for (bool named : {false, true}) {
    int swept = sweepCalls(100, [named](int k) {
      FakePlatform platform;
      platform.namedTemporaries = named;
      platform.addFile("people.tsv", "ann\tAnn\tann@x\n");
      platform.addFile("db.dat", "old", 0644);
      FaultyPlatform faulty(platform);
      faulty.fault = {Call::kAny, k, Fault::kCtrlC, 0};
      int status = run(faulty, {"build", "people.tsv", "db.dat"});
      if (!faulty.faultHit) return false;
      SCOPED_TRACE("Ctrl-C at call " + std::to_string(k) + (named ? ", named temporary" : ""));
      bool renamed = platform.contentOf("db.dat") != "old";
      EXPECT_EQ(status, renamed ? kToolSuccess : 255);
      EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv", "db.dat"}));
      EXPECT_EQ(platform.openHandles(), 0);
      return true;
    });
    EXPECT_GT(swept, 5);
  }
}

std::string record(const std::string& key, const std::string& name, const std::string& email) {
  DirectoryEntry entry;
  assign(entry.key, key);
  assign(entry.displayName, name);
  assign(entry.email, email);
  unsigned char bytes[kRecordSize];
  encodeRecord(entry, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kRecordSize);
}

TEST(DirectoryToolTest, AListReadBackByBuildGivesTheSameFileForEveryByte) {
  // The first key would read as a header, the first name holds NUL, and the
  // first address starts as a byte-order mark would.
  std::string records = record("#first", std::string("\0", 1), "\xEF\xBB\xBF@x");
  for (int byte = 1; byte < 256; ++byte) {
    char b = static_cast<char>(byte);
    if (b == '/') continue;  // a key is a file's name, which cannot hold it (nor NUL)
    records += record(std::string("k") + b + std::to_string(byte), std::string("N") + b + "\\t" + b,
                      std::string(1, b) + "@x");
  }
  FakePlatform platform;
  platform.addFile("db.dat", records);
  ASSERT_EQ(run(platform, {"list", "db.dat"}), kToolSuccess) << platform.diagnostics;
  EXPECT_EQ(platform.console.find('\r'), std::string::npos);
  EXPECT_EQ(std::count(platform.console.begin(), platform.console.end(), '\n'),
            static_cast<std::ptrdiff_t>(records.size() / kRecordSize));
  platform.standardInput = platform.console;
  ASSERT_EQ(run(platform, {"build", "-", "copy.dat"}), kToolSuccess) << platform.diagnostics;
  EXPECT_EQ(*platform.contentOf("copy.dat"), records);
}

TEST(DirectoryToolTest, ListSaysWhenAFileHoldsMoreRecordsThanARunReads) {
  std::string records;
  for (int i = 1; i <= 32768; ++i)
    records += record(std::string("k").append(std::to_string(i)), "N", "E");
  FakePlatform platform;
  platform.addFile("db.dat", records);
  ASSERT_EQ(run(platform, {"list", "db.dat"}), kToolBadInput);
  EXPECT_EQ(
      platform.diagnostics,
      "scoreboard-directory: db.dat: error: holds 32768 records; scoreboard reads at most 32767\n");
  EXPECT_TRUE(platform.console.ends_with("k32768\tN\tE\n")) << "every record is listed";
}

TEST(DirectoryToolTest, ABlankAtTheEndOfAKeyIsAWarningAndTheFileIsWritten) {
  FakePlatform platform;
  platform.addFile("people.tsv", "ann\tAnn\ta@x\n ANNA\tAnna\tanna@x\n");
  EXPECT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolSuccess);
  EXPECT_EQ(platform.diagnostics,
            "people.tsv:2: warning: key ' ANNA' has a blank at its start or end, so it matches "
            "no result file; kept as it is\n");
  EXPECT_EQ(platform.contentOf("db.dat")->size(), 2 * kRecordSize);
}

}  // namespace
