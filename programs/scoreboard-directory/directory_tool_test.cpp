/*
 * Runs the whole tool in memory against a FakePlatform and checks exit status, both output streams
 * and the files left behind. The run helper supplies the program name, and writtenRecord supplies
 * the expected bytes of db.dat. FaultyPlatform and allocation_faults make a chosen call or
 * allocation fail, and sweepCalls moves that point through a build until it lies past the end. The
 * rule tested throughout is that db.dat holds its old content or the whole new one, with no
 * temporary left.
 */
#include "programs/scoreboard-directory/directory_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "directory/directory.h"
#include "platform/system_error.h"
#include "test_support/allocation_faults.h"
#include "test_support/directory_record.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"
#include "test_support/sweep.h"
#include "test_support/system_codes.h"

namespace {

// Takes the words by value, as it puts the program name in front of them. The array has no null
// pointer after its last word, so the tool must stop at argc.
int run(Platform& platform, std::vector<const char*> words) {
  words.insert(words.begin(), "scoreboard-directory");
  return runDirectoryTool(platform, static_cast<int>(words.size()), words.data());
}

// The plain round trip: two good lines become two records in the same order, and listing them
// gives the same text.
TEST(DirectoryToolTest, BuildWritesTheRecordsAndListGivesTheLinesBack) {
  FakePlatform platform;
  const std::string tsv = "ann\tAnn Lee\tann@example.org\nBOB\tBob\tbob@example.org\n";
  platform.addFile("people.tsv", tsv);
  ASSERT_EQ(run(platform, {"build", "people.tsv", "db.dat"}), kToolSuccess);
  EXPECT_EQ(platform.diagnostics, "");
  // The letter case of the keys is stored as typed, although keys are matched without regard to
  // it.
  EXPECT_EQ(*platform.contentOf("db.dat"), writtenRecord("ann", "Ann Lee", "ann@example.org") +
                                               writtenRecord("BOB", "Bob", "bob@example.org"));

  EXPECT_EQ(run(platform, {"list", "db.dat"}), kToolSuccess);
  // None of these fields needs an escape, so the listing equals the input byte for byte.
  EXPECT_EQ(platform.console, tsv);
}

// A file in, the words of a command, and what the command says and leaves:
// the file it writes only when every line is good, and never a temporary.
struct ToolCase {
  // Names the case in the output of a failed expectation.
  const char* label;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<const char*> words;
  int status;
  // Compared with the whole of standard error, so an extra warning fails the case too.
  std::string diagnostics;
  std::optional<std::string> db;  // db.dat afterwards; none for no such file
  std::string consoleEnd = {};    // what standard output ends with
};

// Widens ASCII text to UTF-16 in the byte order its mark names. After FF FE, 'A' becomes 41 00;
// after FE FF it becomes 00 41.
std::string utf16(const char* mark, const std::string& text) {
  std::string bytes = mark;
  // Each pair is built as a list of two characters because a C string would end at the zero byte.
  for (char c : text) bytes += mark[0] == '\xFF' ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

// Takes the system's words from the same function as the tool does, so the expected text does not
// depend on how a system puts them.
std::string cause(int errnoValue) {
  return std::string(describeSystemError(systemCode(errnoValue)));
}

// Runs a table of files and commands, each on a platform of its own, and checks what is said and
// what is left in db.dat.
TEST(DirectoryToolTest, SaysWhatIsWrongWithAFileAndWritesOnlyWhatIsRight) {
  const std::string kLine = "ann\tAnn\tann@x\n";
  // One good line of 14 bytes, filled up with line feeds to exactly kLargestTsv. Empty lines are
  // passed over, so the file is at the limit in bytes but holds a single record.
  const std::string kLargest = kLine + std::string(kLargestTsv - kLine.size(), '\n');
  std::string tooMany;
  // Makes 32768 records, one more than a run reads, with distinct keys from k1 to k32768.
  for (int i = 1; i <= kMaxDirectoryEntries + 1; ++i)
    tooMany += writtenRecord(std::string("k").append(std::to_string(i)), "N", "E");
  // A whole record of 111 bytes and 5 more, so the listing has one line to print before it reports
  // the tail.
  const std::string kShort = writtenRecord("ann", "Ann", "a@x") + "short";
  const ToolCase kCases[] = {
      {"a bad line",
       {{"people.tsv", kLine + "ALEXANDRA\tAlexandra\talex@x\n"}, {"db.dat", "old"}},
       {"build", "people.tsv", "db.dat"},
       kToolBadInput,
       "people.tsv:2: error: the key 'ALEXANDRA' is longer than 8 bytes (9)\n",
       "old"},
      {"a path named as typed, for an editor to open",
       {{"..\\people.tsv", kLine + "ALEXANDRA\tAlexandra\talex@x\n"}},
       {"build", "..\\people.tsv", "db.dat"},
       kToolBadInput,
       "..\\people.tsv:2: error: the key 'ALEXANDRA' is longer than 8 bytes (9)\n",
       std::nullopt},
      {"a file that is not there",
       {},
       {"build", "people.tsv", "db.dat"},
       kToolBadInput,
       "scoreboard-directory: people.tsv: error: cannot open it: " + cause(ENOENT) + "\n",
       std::nullopt},
      {"a path with what a terminal acts on",
       {},
       {"list", "C:\\red\x1b[31m.dat"},
       kToolBadInput,
       "scoreboard-directory: C:\\red\\x1b[31m.dat: error: cannot open it: " + cause(ENOENT) + "\n",
       std::nullopt},
      {"a byte-order mark, dropped so that the first key still matches",
       {{"people.tsv", "\xEF\xBB\xBF" + kLine}},
       {"build", "people.tsv", "db.dat"},
       kToolSuccess,
       "people.tsv:1: warning: dropped the UTF-8 byte-order mark at its start\n",
       writtenRecord("ann", "Ann", "ann@x")},
      {"UTF-16, little-endian",
       {{"people16.tsv", utf16("\xFF\xFE", "ANNA\tAnna\ta@x\r\n")}, {"db.dat", "old"}},
       {"build", "people16.tsv", "db.dat"},
       kToolBadInput,
       "scoreboard-directory: people16.tsv: error: is UTF-16, which scoreboard-directory cannot "
       "read; save it as UTF-8\n",
       "old"},
      {"UTF-16, big-endian",
       {{"people16.tsv", utf16("\xFE\xFF", "ANNA\tAnna\ta@x\r\n")}, {"db.dat", "old"}},
       {"build", "people16.tsv", "db.dat"},
       kToolBadInput,
       "scoreboard-directory: people16.tsv: error: is UTF-16, which scoreboard-directory cannot "
       "read; save it as UTF-8\n",
       "old"},
      // As Excel saves "Text (Tab delimited)"; a byte written as \xHH is meant.
      {"a name saved as Windows-1252: a warning at its line, and the file is written",
       {{"people.tsv", "ana\tAna P\xe9rez\tana@x\nben\tBen P\\xe9rez\tben@x\n"}},
       {"build", "people.tsv", "db.dat"},
       kToolSuccess,
       "people.tsv:1: warning: the display name 'Ana P\\xe9rez' is not UTF-8 (Excel's \"Text (Tab "
       "delimited)\" saves Windows-1252); save it as UTF-8\n",
       writtenRecord("ana", "Ana P\xe9rez", "ana@x") +
           writtenRecord("ben", "Ben P\xe9rez", "ben@x")},
      {"a blank at the end of a key: a warning, and the file is written",
       {{"people.tsv", "ann\tAnn\ta@x\n ANNA\tAnna\tanna@x\n"}},
       {"build", "people.tsv", "db.dat"},
       kToolSuccess,
       "people.tsv:2: warning: the key ' ANNA' has a blank at its start or end, so it matches no "
       "result file; kept as it is\n",
       writtenRecord("ann", "Ann", "a@x") + writtenRecord(" ANNA", "Anna", "anna@x")},
      {"as many bytes of TSV as build reads",
       {{"people.tsv", kLargest}},
       {"build", "people.tsv", "db.dat"},
       kToolSuccess,
       "",
       writtenRecord("ann", "Ann", "ann@x")},
      {"a byte more",
       {{"people.tsv", kLargest + "\n"}},
       {"build", "people.tsv", "db.dat"},
       kToolBadInput,
       "scoreboard-directory: people.tsv: error: is larger than 16 MiB, more than 32767 records "
       "need\n",
       std::nullopt},
      {"a short last record, listed up to it",
       {{"db.dat", kShort}},
       {"list", "db.dat"},
       kToolBadInput,
       "scoreboard-directory: db.dat: error: ends in a record of 5 bytes; every record has 111\n",
       kShort,
       "ann\tAnn\ta@x\n"},
      {"more records than a run reads, every one listed",
       {{"db.dat", tooMany}},
       {"list", "db.dat"},
       kToolBadInput,
       "scoreboard-directory: db.dat: error: holds 32768 records; scoreboard reads at most "
       "32767\n",
       tooMany,
       "k32767\tN\tE\nk32768\tN\tE\n"},
  };
  for (const ToolCase& c : kCases) {
    // A new platform for each case, so no file or output carries over from the one before.
    FakePlatform platform;
    for (const auto& [name, content] : c.files) platform.addFile(name, content);
    EXPECT_EQ(run(platform, c.words), c.status) << c.label;
    EXPECT_EQ(platform.diagnostics, c.diagnostics) << c.label;
    // Also compares existence: an empty optional matches only when there is no db.dat.
    EXPECT_EQ(platform.contentOf("db.dat"), c.db) << c.label;
    // Only the end is compared, which spares the case of 32768 records its full listing. A case
    // that gives no consoleEnd leaves standard output unchecked.
    EXPECT_TRUE(platform.console.ends_with(c.consoleEnd)) << c.label;
    EXPECT_EQ(platform.temporaryFiles(), std::vector<std::string>{}) << c.label;
    // Early returns must close what they opened, so this holds for the failing cases as well.
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

// Fails each step of the replacement in turn with a full disk: writing, syncing, closing, and
// moving the new file over the old.
TEST(DirectoryToolTest, AFailedWriteKeepsTheOldFileAndNoTemporary) {
  for (Call call : {Call::kWrite, Call::kSync, Call::kClose, Call::kMoveOver}) {
    FakePlatform platform;
    platform.addFile("people.tsv", "ann\tAnn\tann@x\n");
    platform.addFile("db.dat", "old", 0644);
    FaultyPlatform faulty(platform);
    // The first close of a build is that of the TSV file it has read, so the fault waits for the
    // second, which belongs to the replacement.
    faulty.fault = {call, call == Call::kClose ? 2 : 1, Fault::kError, ENOSPC};
    EXPECT_EQ(run(faulty, {"build", "people.tsv", "db.dat"}), kToolBadInput);
    EXPECT_EQ(platform.diagnostics, "scoreboard-directory: db.dat: error: cannot write: " +
                                        std::string(describeSystemError(systemCode(ENOSPC))) +
                                        "\n");
    EXPECT_EQ(*platform.contentOf("db.dat"), "old");
    // The full list of names shows that no temporary stayed behind under whatever name it had.
    EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv", "db.dat"}));
  }
}

// With no old file to keep, a failed write must not leave an empty or partial db.dat, which a
// later run would read as a directory.
TEST(DirectoryToolTest, AFailedWriteOfANewFileLeavesNoFile) {
  FakePlatform platform;
  platform.addFile("people.tsv", "ann\tAnn\tann@x\n");
  FaultyPlatform faulty(platform);
  faulty.fault = {Call::kWrite, 1, Fault::kError, ENOSPC};
  EXPECT_EQ(run(faulty, {"build", "people.tsv", "db.dat"}), kToolBadInput);
  EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv"}));
}

// Each mistake ends with kToolUsage, its own problem line and the pointer to --help. No file is
// added, so a command that went on to open one would give a different status.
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
    // Standard output stays empty, so a caller that redirects it does not take an error for a
    // listing.
    EXPECT_EQ(platform.console, "");
  }
}

// Both requests succeed without a command, as they are answered before the words are looked at.
TEST(DirectoryToolTest, HelpAndVersionGoToStandardOutput) {
  FakePlatform platform;
  FaultyPlatform counted(platform);
  EXPECT_EQ(run(counted, {"--help"}), kToolSuccess);
  EXPECT_TRUE(platform.console.starts_with("Usage: scoreboard-directory build"));
  // Cleared so that the version text can be matched from the start of the console.
  platform.console.clear();
  EXPECT_EQ(run(counted, {"--version"}), kToolSuccess);
  EXPECT_TRUE(platform.console.starts_with("scoreboard-directory 1."));
  EXPECT_NE(platform.console.find("\nLicense MIT"), std::string::npos);
  EXPECT_EQ(platform.diagnostics, "");
  // Neither request may reach a call that FaultyPlatform counts; printing to the console is
  // evidently not one of them, as both texts were printed.
  EXPECT_EQ(counted.calls, 0);
}

// Presses Ctrl-C at the k-th platform call for growing k, once with unnamed temporaries and once
// with named ones, which have a name to clean up.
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
      // Once k is past the last call of the build, the fault is not hit and the sweep ends. This
      // comes before the expectations, which hold only for an interrupted run.
      if (!faulty.faultHit) return false;
      SCOPED_TRACE("Ctrl-C at call " + std::to_string(k) + (named ? ", named temporary" : ""));
      // The break can come after the new file has taken the old one's place. A missing db.dat
      // would count as renamed here too, but the check of the names below catches it.
      bool renamed = platform.contentOf("db.dat") != "old";
      // A break before the move stops the run with 255; after it the work is done, and the run
      // reports success.
      EXPECT_EQ(status, renamed ? kToolSuccess : 255);
      EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv", "db.dat"}));
      EXPECT_EQ(platform.openHandles(), 0);
      return true;
    });
    // Guards against a sweep that ends at once and so would pass without having tested a break.
    EXPECT_GT(swept, 5);
  }
}

// Each allocation of a build fails in turn, and every one after it: the
// stop for memory, its line and one line of words, and the old file.
TEST(DirectoryToolTest, AnyFailingAllocationLeavesTheOldFileAndNoTemporary) {
  // Built once, ahead of the armed region, and passed to runDirectoryTool directly: the run helper
  // grows a vector, and that allocation would be counted among the tool's.
  const std::vector<const char*> words = {"scoreboard-directory", "build", "people.tsv", "db.dat"};
  int swept = sweepCalls(1000, [&](int k) {
    FakePlatform platform;
    platform.addFile("people.tsv", "ann\tAnn\tann@x\nbob\tBob\tbob@x\n");
    platform.addFile("db.dat", "old", 0644);
    FaultyPlatform faulty(platform);
    faulty.quiet = true;
    // Armed after the platform and its files are set up, so that k counts from the start of the
    // tool's run.
    allocation_faults::arm(k);
    int status = runDirectoryTool(faulty, static_cast<int>(words.size()), words.data());
    // Disarmed before any expectation, which may allocate itself. A false result means the run
    // made fewer than k allocations, which ends the sweep.
    if (!allocation_faults::disarm()) return false;
    SCOPED_TRACE("allocation " + std::to_string(k));
    EXPECT_EQ(status, kOutOfMemory);
    // The output is read from faulty here, not from platform as in the other tests.
    EXPECT_EQ(faulty.console, "Runtime error 203 at 0002:0000.\r\n");
    EXPECT_EQ(faulty.diagnostics,
              "scoreboard-directory: error: not enough memory for the participant directory (is "
              "the memory of the process limited, by ulimit -v or -d, or a unit's LimitAS= or "
              "LimitDATA=?)\n");
    EXPECT_EQ(platform.contentOf("db.dat"), "old");
    EXPECT_EQ(platform.names(), (std::vector<std::string>{"people.tsv", "db.dat"}));
    EXPECT_EQ(platform.openHandles(), 0);
    return true;
  });
  EXPECT_GT(swept, 5);
}

// Lists a directory with nearly every byte value in its keys, names and addresses, then builds
// from that listing. The copy must equal the original, which proves that tsvLine and the parser
// undo each other.
TEST(DirectoryToolTest, AListReadBackByBuildGivesTheSameFileForEveryByte) {
  // The first key would read as a header, the first name holds NUL, and the
  // first address starts as a byte-order mark would.
  std::string records = writtenRecord("#first", std::string("\0", 1), "\xEF\xBB\xBF@x");
  // Starts at 1 because a key cannot hold NUL; the name of the first record covers that byte.
  for (int byte = 1; byte < 256; ++byte) {
    char b = static_cast<char>(byte);
    if (b == '/') continue;  // a key is a file's name, which cannot hold it (nor NUL)
    // The number after the byte keeps the keys apart where only letter case differs: 'A' gives
    // kA65 and 'a' gives ka97. The name also holds a backslash followed by t, which must come back
    // as those two characters and not as a tab.
    records += writtenRecord(std::string("k") + b + std::to_string(byte),
                             std::string("N") + b + "\\t" + b, std::string(1, b) + "@x");
  }
  FakePlatform platform;
  platform.addFile("db.dat", records);
  ASSERT_EQ(run(platform, {"list", "db.dat"}), kToolSuccess) << platform.diagnostics;
  // A carriage return inside a field must be written as an escape; left raw before a line end, it
  // would be taken for part of CR LF.
  EXPECT_EQ(platform.console.find('\r'), std::string::npos);
  // One line feed a record, 255 in all: a line feed inside a field must be escaped too, or it
  // would split its record.
  EXPECT_EQ(std::count(platform.console.begin(), platform.console.end(), '\n'),
            static_cast<std::ptrdiff_t>(records.size() / kRecordSize));
  // The listing goes back in through standard input, which build reads when its file is '-'.
  platform.standardInput = platform.console;
  ASSERT_EQ(run(platform, {"build", "-", "copy.dat"}), kToolSuccess) << platform.diagnostics;
  EXPECT_EQ(*platform.contentOf("copy.dat"), records);
}

}  // namespace
