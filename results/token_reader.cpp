#include "results/token_reader.h"

#include <string_view>

#include "base/integer.h"

// The scan reads every byte of every result file, so the loops below keep the
// buffer position in locals and refill only when the buffer runs dry.

namespace {

bool isTokenByte(unsigned char byte) { return byte > 32; }

bool fitsSixteenBits(int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Passes over bytes 0 to 32, counting the line ends among them (CR, LF, or
// CR LF as one); *atToken is false when the data ended first.
Error skipSeparators(ResultReader& reader, bool* atToken) {
  FileReader& file = reader.file;
  // An LF right after a CR, even one a refill parted from it, ends no second line.
  bool afterCarriageReturn =
      (file.position > 0 ? file.buffer[file.position - 1] : file.byteBefore) == kCarriageReturn;
  for (;;) {
    if (Error error = refillIfEmpty(file); failed(error)) return error;
    const unsigned char* p = file.buffer + file.position;
    const unsigned char* end = file.buffer + file.length;
    if (p == end) break;
    for (; p < end && !isTokenByte(*p) && *p != kEndOfData; ++p) {
      if (*p == kCarriageReturn || (*p == kLineFeed && !afterCarriageReturn)) ++reader.line;
      afterCarriageReturn = *p == kCarriageReturn;
    }
    file.position = static_cast<std::size_t>(p - file.buffer);
    if (p < end) {
      *atToken = *p != kEndOfData;
      return kSuccess;
    }
  }
  *atToken = false;
  return kSuccess;
}

}  // namespace

Error readToken(ResultReader& reader) {
  FileReader& file = reader.file;
  ResultPlace& place = reader.place;
  place.tokenLength = 0;
  bool atToken;
  Error error = skipSeparators(reader, &atToken);
  if (failed(error) || !atToken) return error;
  std::size_t length = 0;
  for (;;) {
    const unsigned char* p = file.buffer + file.position;
    const unsigned char* end = file.buffer + file.length;
    while (p < end && length < sizeof place.token && isTokenByte(*p)) {
      place.token[length++] = static_cast<char>(*p++);
    }
    file.position = static_cast<std::size_t>(p - file.buffer);
    if (p < end || length == sizeof place.token) break;
    error = refillIfEmpty(file);
    if (failed(error) || file.ended) break;
  }
  place.tokenLength = length;
  return error;
}

namespace {

// Consumes up to and including the next CR, CR LF or LF; stops before byte 26
// and at the end of the file.
Error skipRestOfLine(ResultReader& reader) {
  FileReader& file = reader.file;
  for (;;) {
    if (Error error = refillIfEmpty(file); failed(error)) return error;
    const unsigned char* p = file.buffer + file.position;
    const unsigned char* end = file.buffer + file.length;
    if (p == end) return kSuccess;
    while (p < end && *p != kCarriageReturn && *p != kLineFeed && *p != kEndOfData) ++p;
    file.position = static_cast<std::size_t>(p - file.buffer);
    if (p == end) continue;
    if (*p == kEndOfData) return kSuccess;
    ++file.position;
    ++reader.line;
    if (*p == kLineFeed) return kSuccess;
    break;
  }
  // An LF right after the CR belongs to the same line end.
  Error error = refillIfEmpty(file);
  if (!failed(error) && file.position < file.length && file.buffer[file.position] == kLineFeed) {
    ++file.position;
  }
  return error;
}

// Where the numbers of the test being read stand, for the observer.
struct TestLines {
  int test;
  int line;     // of the numbers read so far
  int numbers;  // read on that line
  bool ended;   // the data ended within the test, which was said once
};

// Tells the observer what reading the next number crossed: blank lines
// before a test, the end of a short line within one, or the end of the data.
void observe(ResultReader& reader, TestLines& lines, TestNumber which, int lineBefore,
             bool present) {
  ReadObserver& observer = *reader.observer;
  if (!present) {
    if (lines.ended) return;
    lines.ended = true;
    if (which == kStatusNumber) {
      observer.dataEnded(lines.test, lineBefore);
    } else {
      observer.shortLine(lines.test, lines.line, lines.numbers, which, 0);
    }
    return;
  }
  if (reader.line != lineBefore) {
    if (which == kStatusNumber) {
      observer.blankLines(lines.test, lineBefore, reader.line - lineBefore);
    } else {
      observer.shortLine(lines.test, lines.line, lines.numbers, which, reader.line);
    }
    lines.line = reader.line;
    lines.numbers = 0;
  }
  ++lines.numbers;
}

// Whether the token just read fills place.token and more of it follows,
// which the words then show; a refill the next token would make is made now.
bool tokenGoesOn(ResultReader& reader) {
  FileReader& file = reader.file;
  if (reader.place.tokenLength < sizeof reader.place.token) return false;
  if (failed(refillIfEmpty(file))) return false;  // the next read meets it again
  return file.position < file.length && isTokenByte(file.buffer[file.position]);
}

// A number a run stops at; an observer hears of it, and the reading goes on.
Error badNumber(ResultReader& reader, TestLines& lines, TestNumber which, int number) {
  ResultPlace& place = reader.place;
  place.tokenGoesOn = tokenGoesOn(reader);
  place.line = reader.line;
  place.which = which;
  place.test = lines.test;
  if (reader.observer == nullptr) return inputError(number);
  reader.observer->badNumber(inputError(number), place);
  return kSuccess;
}

// An empty token reads as 0; anything else must be an integer text.
Error readNumber(ResultReader& reader, TestLines& lines, TestNumber which, int32_t* value) {
  int lineBefore = reader.line;
  if (Error error = readToken(reader); failed(error)) return error;
  ResultPlace& place = reader.place;
  std::string_view text(place.token, place.tokenLength);
  if (reader.observer != nullptr) observe(reader, lines, which, lineBefore, !text.empty());
  // parseInteger leaves the 0 in place for a bad token, which an observed read goes on with.
  *value = 0;
  if (text.empty() || parseInteger(text, value)) return kSuccess;
  return badNumber(reader, lines, which, kBadNumber);
}

Error readShort(ResultReader& reader, TestLines& lines, TestNumber which, int16_t* value) {
  int32_t wide;
  if (Error error = readNumber(reader, lines, which, &wide); failed(error)) return error;
  if (!fitsSixteenBits(wide)) {
    *value = 0;
    return badNumber(reader, lines, which, kBeyondLimit);
  }
  *value = static_cast<int16_t>(wide);
  return kSuccess;
}

}  // namespace

Error readTestByTokens(ResultReader& reader, int test, TestResult* result) {
  TestLines lines = {test, reader.line, 0, false};
  Error error = readShort(reader, lines, kStatusNumber, &result->status);
  if (!failed(error)) error = readNumber(reader, lines, kValueNumber, &result->value);
  if (!failed(error)) error = readShort(reader, lines, kCodeNumber, &result->code);
  if (!failed(error) && reader.observer != nullptr)
    reader.observer->testRead(test, reader.line, *result);
  if (!failed(error)) error = skipRestOfLine(reader);
  return error;
}
