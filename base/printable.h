#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

// The UTF-8 byte-order mark, which some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether bytes start with a UTF-16 byte-order mark, little- or big-endian,
// as Windows' editors save "Unicode" text: every other byte is then a NUL.
constexpr bool startsAsUtf16(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// Whether every byte of text belongs to a valid UTF-8 character.
bool isUtf8(std::string_view text);

// One line of words for a person, built without allocation: the run builds
// them only when it stops, the tools for every finding.
using Message = Text<1024>;

// Appends text so that a terminal shows it and acts on none of it: a file
// name, a token or a display name comes from outside and could otherwise move
// the cursor, recolour the screen or reorder what follows. Control bytes, the
// C1 controls and the direction overrides written in UTF-8, and bytes that
// are not UTF-8 at all become \xHH; a backslash becomes \\. Printable UTF-8
// passes as it is.
void appendPrintable(Message& out, std::string_view text);

// A path as it was given, so that an editor can open it: as appendPrintable,
// but a backslash, Windows' separator, stays one.
void appendPath(Message& out, std::string_view path);

// The same as appendPrintable in single quotes, a quote inside written \', and cut after most
// bytes of text (never inside a UTF-8 character) with "..." after the quote.
void appendQuoted(Message& out, std::string_view text, std::size_t most = 40);

// A number in decimal.
void appendNumber(Message& out, long long value);

// A positive number as an English ordinal: "101st", "32768th".
void appendOrdinal(Message& out, long long value);

// The last count digits of value in base 10 or 16 (upper case), with leading
// zeros: the form of the numbers in "Runtime error 005 at 0005:0001.".
template <std::size_t Capacity>
void appendDigits(Text<Capacity>& out, unsigned value, int count, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char digits[16];
  for (int i = count - 1; i >= 0; --i, value /= base) digits[i] = kDigits[value % base];
  append(out, std::string_view(digits, static_cast<std::size_t>(count)));
}

// Whether byte continues a UTF-8 character, so that a cut before it would
// split one in two.
constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
