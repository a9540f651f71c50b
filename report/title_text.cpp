#include "report/title_text.h"

#include "base/printable.h"
#include "report/name_cell.h"

std::string titleText(std::string_view title) {
  // Each byte becomes at most the four of \xHH, which the message holds.
  static_assert(4 * kMostTitleBytes <= sizeof(Message::bytes));
  Message shown{};
  appendPath(shown, title.substr(0, kMostTitleBytes));
  std::string text;
  for (char c : view(shown)) {
    std::string_view entity = markupEntity(c);
    if (entity.empty()) {
      text += c;
    } else {
      text += entity;
    }
  }
  return text;
}
