#include "report/name_cell.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/directory_file.h"
#include "test_support/directory_record.h"
#include "test_support/fake_platform.h"

namespace {

Directory directory;

std::string cellFor(const char* fileName) {
  Participant participant{};
  assign(participant.fileName, fileName);
  NameCellText cell = nameCell(directory, participant);
  return std::string(view(cell));
}

TEST(NameCellTest, LinksAKnownParticipantAndNamesAnyoneElseByFile) {
  loadRecords(directoryRecord("BOB", "Bob Smith", "bob@example.org") +
                  directoryRecord("EVIL", "<script>\"x\"</script>", "o'neil@example.org") +
                  directoryRecord("AMP", "Caf&eacute; \x82", "a&b@example.org"),
              directory);
  EXPECT_EQ(cellFor("BOB.TXT"), "<a href='mailto:bob@example.org'>Bob Smith</a>");
  EXPECT_EQ(cellFor("ALICE.TXT"), "ALICE.TXT");
  EXPECT_EQ(
      cellFor("EVIL.TXT"),
      "<a href='mailto:o&#39;neil@example.org'>&lt;script&gt;&quot;x&quot;&lt;/script&gt;</a>");
  EXPECT_EQ(cellFor("AMP.TXT"), "<a href='mailto:a&b@example.org'>Caf&eacute; \x82</a>");
  EXPECT_EQ(cellFor("A\r\nB.TXT"), "A&#13;&#10;B.TXT") << "line ends would split the page's lines";
}

TEST(NameCellTest, EscapedFieldsAtFullLengthFitTheCell) {
  loadRecords(directoryRecord("BIG", std::string(50, '"'), std::string(50, '"')), directory);
  std::string expected = "<a href='mailto:";
  for (int i = 0; i < 50; ++i) expected += "&quot;";
  expected += "'>";
  for (int i = 0; i < 50; ++i) expected += "&quot;";
  expected += "</a>";
  EXPECT_EQ(cellFor("BIG.TXT"), expected);
}

}  // namespace
