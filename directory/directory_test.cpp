#include "directory/directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "test_support/directory_file.h"
#include "test_support/directory_record.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"

namespace {

Directory directory;

struct Entry {
  std::string key, displayName, email;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries() {
  std::vector<Entry> all;
  for (int p = 1; p <= directory.count; ++p) {
    const DirectoryEntry& e = directory.entries[p];
    all.push_back(
        {std::string(view(e.key)), std::string(view(e.displayName)), std::string(view(e.email))});
  }
  return all;
}

struct LoadCase {
  const char* label;
  std::string content;
  std::vector<Entry> expected;
};

const LoadCase kLoadCases[] = {
    {"empty file", "", {}},
    {"two records",
     directoryRecord("BOB", "Bob Smith", "bob@example.org") +
         directoryRecord("alice", "Alice", "a@example.org"),
     {{"BOB", "Bob Smith", "bob@example.org"}, {"alice", "Alice", "a@example.org"}}},
    {"empty fields", directoryRecord("", "", ""), {{"", "", ""}}},
    {"full fields",
     directoryRecord("ABCDEFGH", std::string(50, 'n'), std::string(50, 'e')),
     {{"ABCDEFGH", std::string(50, 'n'), std::string(50, 'e')}}},
    {"lengths above capacity are capped",
     directoryRecord("ABCDEFGH", std::string(50, 'n'), std::string(50, 'e'), 255, 51, 200),
     {{"ABCDEFGH", std::string(50, 'n'), std::string(50, 'e')}}},
    {"bytes past the length are ignored",
     directoryRecord("AB", "Al", "a@x", 1, 1, 0),
     {{"A", "A", ""}}},
    {"code-page bytes pass unchanged",
     directoryRecord("\x8e", "M\x81ller", "m@x"),
     {{"\x8e", "M\x81ller", "m@x"}}},
};

TEST(LoadDirectoryTest, LoadsEveryWholeRecord) {
  for (const LoadCase& c : kLoadCases) {
    FakePlatform platform;
    platform.addFile("../db.dat", c.content);
    platform.readLimit = 50;
    EXPECT_FALSE(failed(loadDirectory(platform, directory))) << c.label;
    EXPECT_EQ(entries(), c.expected) << c.label;
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

TEST(LoadDirectoryTest, AFileThatCannotBeOpenedLeavesTheDirectoryEmpty) {
  FakePlatform missing;
  EXPECT_FALSE(failed(loadDirectory(missing, directory)));
  EXPECT_EQ(directory.count, 0);

  FakePlatform folder;
  folder.addFile("../db.dat", "");
  folder.find("../db.dat")->kind = FakeFile::kDirectory;
  EXPECT_FALSE(failed(loadDirectory(folder, directory)));
  EXPECT_EQ(directory.count, 0);

  FakePlatform readOnly;
  readOnly.addFile("../db.dat", directoryRecord("BOB", "Bob", "b@x"), 0444);
  EXPECT_FALSE(failed(loadDirectory(readOnly, directory)));
  EXPECT_EQ(directory.count, 1);
}

struct StopCase {
  const char* label;
  std::string content;
  Fault fault;
  int errorNumber;
  uint16_t position;
};

const StopCase kStopCases[] = {
    {"a short last record", directoryRecords(1) + std::string(110, 'x'), {}, kShortRecord, 2},
    {"a single byte", "x", {}, kShortRecord, 1},
    {"a 32768th record", directoryRecords(32768), {}, kBeyondLimit, 0x8000},
    {"a partial 32768th record", directoryRecords(32767) + "x", {}, kBeyondLimit, 0x8000},
    {"a read error", directoryRecords(3), {Call::kRead, 2, Fault::kError, EIO}, kGeneralFailure, 2},
    {"a close error",
     directoryRecords(1),
     {Call::kClose, 1, Fault::kError, EIO},
     kGeneralFailure,
     0},
};

TEST(LoadDirectoryTest, StopsOnAShortRecordATooLongFileAndFailures) {
  for (const StopCase& c : kStopCases) {
    FakePlatform platform;
    platform.addFile("../db.dat", c.content);
    platform.readLimit = kRecordSize;
    FaultyPlatform faulty(platform);
    faulty.fault = c.fault;
    Error error = loadDirectory(faulty, directory);
    EXPECT_EQ(error.number, c.errorNumber) << c.label;
    EXPECT_EQ(error.position, c.position) << c.label;
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

TEST(FindEntryTest, MatchesTheBaseNameIgnoringAsciiCaseAndTheLastRecordWins) {
  loadRecords(directoryRecord("alice", "First", "1") + directoryRecord("BOB", "Bob", "2") +
                  directoryRecord("Alice", "Second", "3") +
                  directoryRecord("\x8e"
                                  "a",
                                  "Umlaut", "4") +
                  directoryRecord("ZED", "Zed", "5") + directoryRecord("ABCDEFGH", "Full", "6"),
              directory);
  struct Case {
    const char* fileName;
    int position;
  };
  const Case kCases[] = {
      {"ALICE.TXT", 3},
      {"alice.txt", 3},
      {"bob.Txt", 2},
      {"BOB.TXT", 2},
      {"BOBBY.TXT", 0},
      {"BO.TXT", 0},
      {"EVE.TXT", 0},
      {"\x8e"
       "A.TXT",
       4},
      {"\x84"
       "A.TXT",
       0},
      {"abcdefgh.TXT", 6},
      {"ABCDEFGHI.TXT", 0},
      {"ZED", 0},
      {".TXT", 0},
      {"", 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(findEntry(directory, c.fileName), c.position) << c.fileName;
}

TEST(FindEntryTest, AFullDirectoryFindsEveryKeyAndTheLastOfTwins) {
  // Every third record repeats the key before it in lower case.
  auto key = [](int record) {
    return std::string(record % 3 == 0 ? "k" : "K")
        .append(std::to_string(record % 3 == 0 ? record - 1 : record));
  };
  std::string content;
  for (int record = 1; record <= 32767; ++record) content += directoryRecord(key(record), "N", "E");
  loadRecords(content, directory);
  ASSERT_EQ(directory.count, 32767);
  for (int record = 1; record <= 32767; ++record) {
    if (record % 3 == 0) continue;
    bool twinned = (record + 1) % 3 == 0;
    ASSERT_EQ(findEntry(directory, std::string("K").append(std::to_string(record)).append(".TXT")),
              twinned ? record + 1 : record)
        << record;
    ASSERT_EQ(directory.laterTwin[static_cast<std::size_t>(record)], twinned ? record + 1 : 0)
        << record;
  }
  EXPECT_EQ(findEntry(directory, "K32768.TXT"), 0);
}

// The one name a participant is known by, which a record's key matches.
TEST(MatchingNameTest, IsTheFileNameLessItsExtensionInAsciiUpperCase) {
  const std::pair<std::string, std::string> kCases[] = {
      {"ana.txt", "ANA"},
      {"Zo\xC3\xAB.Txt", "ZO\xC3\xAB"},
      {"alexandra1.TXT", "ALEXANDRA1"},
      {"a-b_c.tXt", "A-B_C"},
      {"x.txt", "X"},
  };
  for (const auto& [fileName, name] : kCases) {
    char to[64];
    EXPECT_EQ(std::string(to, writeMatchingName(fileName, to)), name) << fileName;
    clearDirectory(directory);
    DirectoryEntry entry{};
    assign(entry.key, name);
    addEntry(directory, entry);
    EXPECT_EQ(findEntry(directory, fileName), name.size() <= kKeyBytes ? 1 : 0) << fileName;
  }
}

}  // namespace
