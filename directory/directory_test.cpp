#include "directory/directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/fake_platform.h"
#include "run/fatal_stop.h"

namespace {

// One 111-byte record; a length given explicitly may claim more than the bytes.
std::string record(const std::string& key, const std::string& name, const std::string& email,
                   int keyLength = -1, int nameLength = -1, int emailLength = -1) {
  std::string bytes(kRecordSize, '#');
  auto put = [&](std::size_t offset, std::size_t area, const std::string& text, int length) {
    bytes[offset] = static_cast<char>(length < 0 ? text.size() : static_cast<std::size_t>(length));
    bytes.replace(offset + 1, text.size(), text);
    EXPECT_LE(text.size(), area);
  };
  put(0, 8, key, keyLength);
  put(9, 50, name, nameLength);
  put(60, 50, email, emailLength);
  return bytes;
}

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
     record("BOB", "Bob Smith", "bob@example.org") + record("alice", "Alice", "a@example.org"),
     {{"BOB", "Bob Smith", "bob@example.org"}, {"alice", "Alice", "a@example.org"}}},
    {"empty fields", record("", "", ""), {{"", "", ""}}},
    {"full fields",
     record("ABCDEFGH", std::string(50, 'n'), std::string(50, 'e')),
     {{"ABCDEFGH", std::string(50, 'n'), std::string(50, 'e')}}},
    {"lengths above capacity are capped",
     record("ABCDEFGH", std::string(50, 'n'), std::string(50, 'e'), 255, 51, 200),
     {{"ABCDEFGH", std::string(50, 'n'), std::string(50, 'e')}}},
    {"bytes past the length are ignored", record("AB", "Al", "a@x", 1, 1, 0), {{"A", "A", ""}}},
    {"code-page bytes pass unchanged",
     record("\x8e", "M\x81ller", "m@x"),
     {{"\x8e", "M\x81ller", "m@x"}}},
};

TEST(LoadDirectoryTest, LoadsEveryWholeRecord) {
  for (const LoadCase& c : kLoadCases) {
    FakePlatform platform;
    platform.addFile("../db.dat", c.content);
    platform.readLimit = 50;
    loadDirectory(platform, directory);
    EXPECT_EQ(entries(), c.expected) << c.label;
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

TEST(LoadDirectoryTest, AFileThatCannotBeOpenedLeavesTheDirectoryEmpty) {
  FakePlatform missing;
  loadDirectory(missing, directory);
  EXPECT_EQ(directory.count, 0);

  FakePlatform folder;
  folder.addFile("../db.dat", "");
  folder.find("../db.dat")->regular = false;
  loadDirectory(folder, directory);
  EXPECT_EQ(directory.count, 0);

  FakePlatform readOnly;
  readOnly.addFile("../db.dat", record("BOB", "Bob", "b@x"), 0444);
  loadDirectory(readOnly, directory);
  EXPECT_EQ(directory.count, 1);
}

struct StopCase {
  const char* label;
  std::string content;
  Fault fault;
  int errorNumber;
  uint16_t position;
};

std::string records(int count) {
  std::string all;
  for (int i = 0; i < count; ++i)
    all += record(std::string("K").append(std::to_string(i)), "N", "E");
  return all;
}

const StopCase kStopCases[] = {
    {"a short last record", records(1) + std::string(110, 'x'), {}, kDosShortRecord, 2},
    {"a single byte", "x", {}, kDosShortRecord, 1},
    {"a 101st record", records(101), {}, kDosBeyondLimit, 101},
    {"a partial 101st record", records(100) + "x", {}, kDosBeyondLimit, 101},
    {"a read error",
     records(3),
     {Call::kRead, 2, Fault::kError, kDosGeneralFailure},
     kDosGeneralFailure,
     2},
    {"a close error",
     records(1),
     {Call::kClose, 1, Fault::kError, kDosGeneralFailure},
     kDosGeneralFailure,
     0},
};

TEST(LoadDirectoryTest, StopsOnAShortRecordATooLongFileAndFailures) {
  for (const StopCase& c : kStopCases) {
    FakePlatform platform;
    platform.addFile("../db.dat", c.content);
    platform.readLimit = kRecordSize;
    platform.fault = c.fault;
    try {
      loadDirectory(platform, directory);
      ADD_FAILURE() << c.label << ": no stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.errorNumber, c.errorNumber) << c.label;
      EXPECT_EQ(stop.where.phase, kPhaseDirectoryLoad) << c.label;
      EXPECT_EQ(stop.where.position, c.position) << c.label;
    }
    EXPECT_EQ(platform.openHandles(), 0) << c.label;
  }
}

void loadRecords(const std::string& content) {
  FakePlatform platform;
  platform.addFile("../db.dat", content);
  loadDirectory(platform, directory);
}

TEST(FindEntryTest, MatchesTheBaseNameIgnoringAsciiCaseAndTheLastRecordWins) {
  loadRecords(record("alice", "First", "1") + record("BOB", "Bob", "2") +
              record("Alice", "Second", "3") +
              record("\x8e"
                     "a",
                     "Umlaut", "4") +
              record("ZED", "Zed", "5"));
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
      {"ZED", 0},
      {".TXT", 0},
      {"", 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(findEntry(directory, c.fileName), c.position) << c.fileName;
}

TEST(UpperCaseTest, ChangesOnlyTheAsciiLetters) {
  for (int byte = 0; byte < 256; ++byte) {
    unsigned char expected = byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32)
                                                        : static_cast<unsigned char>(byte);
    EXPECT_EQ(upperCase(static_cast<unsigned char>(byte)), expected) << byte;
  }
}

std::string cellFor(const char* fileName) {
  Participant participant{};
  assign(participant.fileName, fileName);
  NameCellText cell = nameCell(directory, participant);
  return std::string(view(cell));
}

TEST(NameCellTest, LinksAKnownParticipantAndNamesAnyoneElseByFile) {
  loadRecords(record("BOB", "Bob Smith", "bob@example.org") +
              record("EVIL", "<script>\"x\"</script>", "o'neil@example.org") +
              record("AMP", "Caf&eacute; \x82", "a&b@example.org"));
  EXPECT_EQ(cellFor("BOB.TXT"), "<a href='mailto:bob@example.org'>Bob Smith</a>");
  EXPECT_EQ(cellFor("ALICE.TXT"), "ALICE.TXT");
  EXPECT_EQ(
      cellFor("EVIL.TXT"),
      "<a href='mailto:o&#39;neil@example.org'>&lt;script&gt;&quot;x&quot;&lt;/script&gt;</a>");
  EXPECT_EQ(cellFor("AMP.TXT"), "<a href='mailto:a&b@example.org'>Caf&eacute; \x82</a>");
}

TEST(NameCellTest, EscapedFieldsAtFullLengthFitTheCell) {
  loadRecords(record("BIG", std::string(50, '"'), std::string(50, '"')));
  std::string expected = "<a href='mailto:";
  for (int i = 0; i < 50; ++i) expected += "&quot;";
  expected += "'>";
  for (int i = 0; i < 50; ++i) expected += "&quot;";
  expected += "</a>";
  EXPECT_EQ(cellFor("BIG.TXT"), expected);
}

}  // namespace
