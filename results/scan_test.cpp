#include "results/scan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"

namespace {

TEST(IsResultFileNameTest, MatchesTxtInAnyCaseAfterAtLeastOneByte) {
  struct Case {
    const char* name;
    bool matches;
  };
  constexpr Case kCases[] = {
      {"ALICE.TXT", true},  {"bob.txt", true}, {"Carol.TxT", true},  {".hidden.txt", true},
      {"x.txt", true},      {"..txt", true},   {".txt", false},      {".TXT", false},
      {"txt", false},       {"ATXT", false},   {"A.TXT.bak", false}, {"A.TX", false},
      {"index.htm", false}, {"A.TXT ", false}, {"", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(isResultFileName(c.name), c.matches) << c.name;
}

ParticipantTable table;
ScanPlace place;

std::vector<std::string> fileNames(const ParticipantTable& t) {
  std::vector<std::string> names;
  for (int p = 1; p <= t.count; ++p) names.emplace_back(view(t.entries[p].fileName));
  return names;
}

TEST(ScanResultsTest, TakesMatchingEntriesInTheFoldersOrder) {
  FakePlatform platform;
  platform.addFile("zed.txt", "1 0 0\n");
  platform.addFile("index.htm", "old");
  platform.addFile("ALICE.TXT", "1 0 0\n1 0 0\n");
  platform.addFile("notes.md", "x");
  platform.addFile(".hidden.TXT", "");
  platform.addFile("../db.dat", "");
  EXPECT_FALSE(failed(scanResults(platform, kDefaultSettings, table, &place)));
  EXPECT_EQ(fileNames(table), (std::vector<std::string>{"zed.txt", "ALICE.TXT", ".hidden.TXT"}));
  EXPECT_EQ(table.entries[1].total, 5);
  EXPECT_EQ(table.entries[2].total, 10);
  EXPECT_EQ(table.entries[3].total, 0);
  EXPECT_EQ(platform.openHandles(), 0);
}

TEST(ScanResultsTest, KeepsTwelveBytesOfALongNameButOpensTheWholeOne) {
  FakePlatform platform;
  platform.addFile("A-VERY-LONG-NAME.TXT", "1 0 0\n");
  EXPECT_FALSE(failed(scanResults(platform, kDefaultSettings, table, &place)));
  ASSERT_EQ(table.count, 1);
  EXPECT_EQ(view(table.entries[1].fileName), "A-VERY-LONG-");
  EXPECT_EQ(table.entries[1].total, 5);
}

TEST(ScanResultsTest, TakesAsManyFilesAsThePositionsHold) {
  FakePlatform platform;
  for (int i = 1; i <= 32767; ++i)
    platform.addFile(std::string("P").append(std::to_string(i)).append(".TXT"), "1 0 0\n");
  EXPECT_FALSE(failed(scanResults(platform, kDefaultSettings, table, &place)));
  ASSERT_EQ(table.count, 32767);
  EXPECT_EQ(table.entries.size(), 32768u);
  EXPECT_EQ(view(table.entries[32767].fileName), "P32767.TXT");
  EXPECT_EQ(table.entries[32767].position, 32767);
  EXPECT_EQ(table.entries[32767].total, 5);
  EXPECT_EQ(platform.openHandles(), 0);
}

TEST(ScanResultsTest, NoResultFilesGiveAnEmptyTable) {
  FakePlatform platform;
  platform.addFile("index.htm", "");
  Settings manyTests = {30, 10, 5, 10};  // beyond the table, but no file meets it
  EXPECT_FALSE(failed(scanResults(platform, manyTests, table, &place)));
  EXPECT_EQ(table.count, 0);
}

struct StopCase {
  const char* label;
  int files;
  Fault fault;
  bool secondIsNotRegular;
  Settings settings;
  int errorNumber;
  uint16_t position;
};

const StopCase kStopCases[] = {
    {"an entry that is not a regular file", 2, {}, true, kDefaultSettings, kAccessDenied, 2},
    {"the 32768th result file", 32768, {}, false, kDefaultSettings, kBeyondLimit, 0x8000},
    {"more than 20 tests", 1, {}, false, {21, 10, 5, 10}, kBeyondLimit, 1},
    {"the folder cannot be read",
     2,
     {Call::kOpenSearch, 1, Fault::kError, ENOTDIR},
     false,
     kDefaultSettings,
     kPathNotFound,
     0},
    {"a folder read fails",
     2,
     {Call::kNextEntry, 2, Fault::kError, EIO},
     false,
     kDefaultSettings,
     kGeneralFailure,
     0},
    {"an open fails",
     2,
     {Call::kOpenForReading, 1, Fault::kError, EMFILE, "P2.TXT"},
     false,
     kDefaultSettings,
     kTooManyOpenFiles,
     2},
    {"a read fails",
     2,
     {Call::kRead, 1, Fault::kError, EIO, "P2.TXT"},
     false,
     kDefaultSettings,
     kGeneralFailure,
     2},
    {"a close fails",
     2,
     {Call::kClose, 1, Fault::kError, EIO, "P1.TXT"},
     false,
     kDefaultSettings,
     kGeneralFailure,
     1},
};

TEST(ScanResultsTest, StopsWithTheErrorAndThePositionBeingHandled) {
  for (const StopCase& c : kStopCases) {
    FakePlatform platform;
    for (int i = 1; i <= c.files; ++i)
      platform.addFile(std::string("P").append(std::to_string(i)).append(".TXT"), "1 0 0\n");
    if (c.secondIsNotRegular) platform.find("P2.TXT")->kind = FakeFile::kDirectory;
    FaultyPlatform faulty(platform);
    faulty.fault = c.fault;
    Error error = scanResults(faulty, c.settings, table, &place);
    EXPECT_EQ(error.number, c.errorNumber) << c.label;
    EXPECT_EQ(error.position, c.position) << c.label;
    std::string expectedEntry =
        c.position == 0 ? "" : std::string("P").append(std::to_string(c.position)).append(".TXT");
    EXPECT_EQ(std::string(place.entry.bytes, place.entry.length), expectedEntry) << c.label;
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

}  // namespace
