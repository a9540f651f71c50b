#include "report/title_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TitleTextTest, ShowsTheTitleAsWrittenInHtmlAndXmlAlike) {
  struct Case {
    std::string title;
    std::string shown;
  };
  const Case kCases[] = {
      {"Apples", "Apples"},
      {"Apples &amp; pears", "Apples &amp;amp; pears"},
      {"Apples & <pears>", "Apples &amp; &lt;pears&gt;"},
      {"\"Day\" 'two'", "&quot;Day&quot; &#39;two&#39;"},
      {"red\x1b[31m", "red\\x1b[31m"},
      {"tab\there, line\r\nend", "tab\\x09here, line\\x0d\\x0aend"},
      {"bad \xFF byte", "bad \\xff byte"},
      {"a\\b", "a\\b"},
      {"Z\xC3\xAB \xE6\x9D\x8E", "Z\xC3\xAB \xE6\x9D\x8E"},
      {std::string("nul\0", 4), "nul\\x00"},
  };
  for (const Case& c : kCases) EXPECT_EQ(titleText(c.title), c.shown) << c.title;
}

TEST(TitleTextTest, ShowsTheLongestTitleWholeAndNoMore) {
  const std::string longest(kMostTitleBytes, '&');
  std::string shown;
  for (std::size_t i = 0; i < kMostTitleBytes; ++i) shown += "&amp;";
  EXPECT_EQ(titleText(longest), shown);
  EXPECT_EQ(titleText(longest + "x"), shown);
  EXPECT_EQ(titleText(std::string(kMostTitleBytes, '\x01')).size(), 4 * kMostTitleBytes);
}

}  // namespace
