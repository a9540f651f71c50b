#include "base/printable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string printable(std::string_view text) {
  Message out{};
  appendPrintable(out, text);
  return std::string(view(out));
}

std::string quoted(std::string_view text, std::size_t most = 40) {
  Message out{};
  appendQuoted(out, text, most);
  return std::string(view(out));
}

TEST(PrintableTest, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case kCases[] = {
      {"lukas.txt", "lukas.txt"},
      {"Zo\xc3\xab \xe6\x9d\x8e", "Zo\xc3\xab \xe6\x9d\x8e"},  // UTF-8 letters pass
      {"red\x1b[31m.txt", "red\\x1b[31m.txt"},
      {"a\r\nb\tc\x7f", "a\\x0d\\x0ab\\x09c\\x7f"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\xc2\\x9b2J"},  // a C1 control in UTF-8
      {"rtl\xe2\x80\xae"
       "txt.exe",
       "rtl\\xe2\\x80\\xaetxt.exe"},               // a direction override
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},  // not UTF-8
      {"\xe6\x9d", "\\xe6\\x9d"},                  // a character cut short
      {"back\\slash", "back\\\\slash"},
      {"\xEF\xBB\xBF"
       "1",
       "\\xef\\xbb\\xbf1"},                       // a byte-order mark
      {"ann\xE2\x80\x8B", "ann\\xe2\\x80\\x8b"},  // a zero-width space
  };
  for (const Case& c : kCases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(PrintableTest, QuotesAndCutsAtACharacter) {
  EXPECT_EQ(quoted("six"), "'six'");
  EXPECT_EQ(quoted("it's"), "'it\\'s'");
  EXPECT_EQ(quoted("abcdefgh", 5), "'abcde'...");
  EXPECT_EQ(quoted("ab\xc3\xab", 3), "'ab'...") << "the cut never splits a character";
  EXPECT_EQ(quoted(""), "''");
}

TEST(PrintableTest, OrdinalsTakeTheirSuffix) {
  const std::pair<long long, std::string> kCases[] = {
      {1, "1st"},     {2, "2nd"},     {3, "3rd"},       {4, "4th"},         {11, "11th"},
      {12, "12th"},   {13, "13th"},   {21, "21st"},     {101, "101st"},     {111, "111th"},
      {112, "112th"}, {122, "122nd"}, {1003, "1003rd"}, {32768, "32768th"},
  };
  for (const auto& [value, shown] : kCases) {
    Message out{};
    appendOrdinal(out, value);
    EXPECT_EQ(view(out), shown);
  }
}

}  // namespace

namespace {

TEST(IsUtf8Test, TakesWholeCharactersOnly) {
  struct Case {
    std::string_view text;
    bool utf8;
  };
  const Case kCases[] = {
      {"", true},
      {"Ana P\xC3\xA9rez", true},
      {"\xF0\x9F\x8F\x86 \xE6\x9D\x8E", true},
      {"Ana P\xE9rez", false},      // Windows-1252
      {"P\xC3", false},             // cut inside a character
      {"\xC0\xAF", false},          // an overlong '/'
      {"\xED\xA0\x80", false},      // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
  };
  for (const Case& c : kCases) EXPECT_EQ(isUtf8(c.text), c.utf8) << c.text;
}

}  // namespace
