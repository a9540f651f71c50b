#include "base/printable.h"

#include <charconv>

namespace {

// The length of the valid UTF-8 character at text[at], or 0 when the bytes
// there are not one.
std::size_t characterLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
  };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return isContinuation(byte(1)) ? 2 : 0;
  unsigned char second = byte(1);
  bool secondFits = lead == 0xE0   ? second >= 0xA0 && second <= 0xBF
                    : lead == 0xED ? second >= 0x80 && second <= 0x9F
                    : lead == 0xF0 ? second >= 0x90 && second <= 0xBF
                    : lead == 0xF4 ? second >= 0x80 && second <= 0x8F
                                   : isContinuation(second);
  if (lead >= 0xE0 && lead <= 0xEF) return secondFits && isContinuation(byte(2)) ? 3 : 0;
  if (lead >= 0xF0 && lead <= 0xF4)
    return secondFits && isContinuation(byte(2)) && isContinuation(byte(3)) ? 4 : 0;
  return 0;
}

// Characters a terminal acts on rather than shows: the C0 and C1 controls,
// the marks that change the direction of the text after them, and the
// characters of no width that would hide a difference between two names.
bool actsOnTheTerminal(std::string_view character) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
  if (character.size() == 1) return byte(0) < 0x20 || byte(0) == 0x7F;
  if (character.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
  if (character.size() == 3 && byte(0) == 0xE2) {
    unsigned code = (unsigned{byte(1)} << 8) | byte(2);
    return (code >= 0x808B && code <= 0x808F) ||  // zero-width spaces and marks
           (code >= 0x80A8 && code <= 0x80AE) ||  // line, paragraph, embeddings
           (code >= 0x81A0 && code <= 0x81A9);    // the word joiner, isolates
  }
  return character == kByteOrderMark;  // or a zero-width no-break space
}

void appendEscaped(Message& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    append(out, std::string_view(escape, sizeof escape));
  }
}

void appendSafely(Message& out, std::string_view text, char quote, bool backslashAsIs = false) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = characterLength(text, at);
    std::string_view character = text.substr(at, length == 0 ? 1 : length);
    at += character.size();
    if (length == 0 || actsOnTheTerminal(character)) {
      appendEscaped(out, character);
    } else if ((character == "\\" && !backslashAsIs) || (quote != 0 && character[0] == quote)) {
      const char escape[] = {'\\', character[0]};
      append(out, std::string_view(escape, sizeof escape));
    } else {
      append(out, character);
    }
  }
}

}  // namespace

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = characterLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void appendPrintable(Message& out, std::string_view text) { appendSafely(out, text, 0); }

void appendPath(Message& out, std::string_view path) { appendSafely(out, path, 0, true); }

void appendQuoted(Message& out, std::string_view text, std::size_t most) {
  std::size_t cut = 0;
  while (cut < text.size()) {
    std::size_t length = characterLength(text, cut);
    std::size_t next = cut + (length == 0 ? 1 : length);
    if (next > most) break;
    cut = next;
  }
  append(out, "'");
  appendSafely(out, text.substr(0, cut), '\'');
  append(out, cut < text.size() ? "'..." : "'");
}

void appendNumber(Message& out, long long value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  append(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void appendOrdinal(Message& out, long long value) {
  appendNumber(out, value);
  long long lastTwo = value % 100;
  long long last = value % 10;
  bool teen = lastTwo >= 11 && lastTwo <= 13;
  append(out, teen || last < 1 || last > 3 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : "rd");
}
