#pragma once

// The page's fixed text written out by hand, byte for byte, so that tests
// compare the tool's output with an independent copy of the format.

#include <string>

namespace expected_page {

inline const std::string kColumnHeader =
    "&nbsp;&nbsp;1&nbsp;&nbsp;2&nbsp;&nbsp;3&nbsp;&nbsp;4&nbsp;&nbsp;5&nbsp;&nbsp;6&nbsp;&nbsp;7"
    "&nbsp;&nbsp;8&nbsp;&nbsp;9&nbsp;10&nbsp;11&nbsp;12&nbsp;13&nbsp;14&nbsp;15&nbsp;16&nbsp;17"
    "&nbsp;18&nbsp;19&nbsp;20";

inline const std::string kHeaderRows =
    "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\"style=\"border-collapse: collapse\" "
    "width=\"100%\" align=\"center\" bordercolor=\"#000000\">\r\n"
    "<tr>\r\n"
    "  <td width=\"200\" align=\"center\">Name</td>\r\n"
    "  <td width=\"90%\" align=\"center\" nowrap><font face=\"Courier New\" "
    "style=\"font-size: x-small;\">" +
    kColumnHeader +
    "</font></td>\r\n"
    "  <td width=\"50\" align=\"right\">Total</td>\r\n"
    "</tr>\r\n";

inline const std::string kLegendRows =
    "<tr>\r\n"
    "  <td colspan=\"3\"><table border=0 cellpadding=0 cellspacing=0 width=100%>\r\n"
    "  <tr>\r\n"
    "    <td width=\"25%\" align=\"center\">.<br />means<br />PASSED</td>\r\n"
    "    <td width=\"25%\" align=\"center\">T<br />means<br />TIME LIMIT EXCEEDED</td>\r\n"
    "    <td width=\"25%\" align=\"center\">F<br />means<br />OFILE NOT FOUND</td>\r\n"
    "    <td width=\"25%\" align=\"center\">O<br />means<br />RESULT NOT OPTIMAL</td>\r\n"
    "  </tr></table></td>\r\n"
    "</tr>\r\n"
    "</table>\r\n";

inline std::string row(const std::string& nameCell, const std::string& marks,
                       const std::string& total) {
  return "<tr>\r\n  <td align=\"left\" nowrap>" + nameCell +
         "</td>\r\n  <td align=\"center\" nowrap><font face=\"Courier New\" "
         "style=\"font-size: x-small;\">" +
         marks + "</font></td>\r\n <td align=\"right\">" + total + "</td>\r\n</tr>\r\n";
}

// Marks from one letter per test: '.' for a pass, else the letter shown.
inline std::string marks(const std::string& letters) {
  std::string text;
  for (char c : letters) text += c == '.' ? std::string("&nbsp; .") : "&nbsp; " + std::string(1, c);
  return text;
}

inline std::string page(const std::string& rows) { return kHeaderRows + rows + kLegendRows; }

// What a test leaves at index.htm before a run, to see whether the run kept it.
inline const std::string kOldPage = "<p>the page from before</p>\r\n";

}  // namespace expected_page
