#include "base/tsv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string written(std::string_view field, std::string line = {}) {
  appendTsvField(line, field);
  return line;
}

TEST(TsvFieldTest, EscapesWhatWouldSplitALineOrActOnATerminal) {
  struct Case {
    std::string field;
    std::string written;
  };
  const Case kCases[] = {
      {"Zoë O'Neill <b>", "Zoë O'Neill <b>"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"C:\\dir", "C:\\\\dir"},
      {std::string("\x1b[31m\0", 6), "\\x1b[31m\\x00"},
      {"\xFC", "\\xfc"},
      {"#1", "\\x231"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(written(c.field), c.written) << c.field;
    EXPECT_EQ(decodeTsvField(c.written), c.field) << c.written;
  }
  EXPECT_EQ(written("#1", "x\t"), "x\t#1") << "only a line's first byte could make a header";
}

TEST(TsvFieldTest, EveryByteComesBackAsItWasWritten) {
  for (int byte = 0; byte < 256; ++byte) {
    for (const std::string& field :
         {std::string(1, static_cast<char>(byte)),
          std::string("a").append(1, static_cast<char>(byte)).append("\\x41")}) {
      std::string line = written(field);
      EXPECT_EQ(line.find_first_of("\t\n\r"), std::string::npos) << byte;
      EXPECT_EQ(decodeTsvField(line), field) << byte;
    }
  }
}

TEST(TsvFieldTest, AFieldWithoutEscapesReadsAsWritten) {
  for (const char* text : {"plain", "a \\ b", "ends in \\", "\\q", "\\x4", "\\xZZ"}) {
    EXPECT_EQ(decodeTsvField(text), text);
  }
}

}  // namespace
