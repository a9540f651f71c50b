#pragma once

#include <string>
#include <string_view>

// Bytes that would change the page's markup or split one of its lines.
inline bool holdsRawMarkupByte(std::string_view text) {
  return text.find_first_of("<>\"'\r\n") != std::string_view::npos;
}

// How a stored text must appear on the page, written out independently of the tool.
inline std::string escapedForPage(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\n':
        out += "&#10;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
