#include "results/result_file.h"

#include <algorithm>
#include <string_view>

#include "base/integer.h"

// The scan reads every byte of every result file, so the loops below keep the
// buffer position in locals and refill only when the buffer runs dry.

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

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

// Skips bytes 0 to 32, then collects at most 32 bytes above 32 into
// reader.place's token. An empty token means the data ended first.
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

unsigned digitOf(unsigned char byte) { return unsigned{byte} - unsigned{'0'}; }

// A test's line as judges write it: "S V C" and the line end, all in the
// buffer, one space apart, S and C one digit, C perhaps after a minus sign,
// V up to nine digits. The scan reads thousands of these; read token by
// token instead, they would cost several times what a run spends on them
// all. Any other line returns nullptr, having consumed nothing, and
// is then read by the full rules. The buffer's stop byte ends the digit loop.
// An LF that a refill parts from its CR is left for the next token to skip,
// which is all that consuming it would have done. Returns where the line ends.
[[gnu::always_inline]] inline const unsigned char* readCommonLine(const unsigned char* p,
                                                                  TestResult* result) {
  unsigned status = digitOf(p[0]);
  if (status > 9 || p[1] != ' ') return nullptr;
  const unsigned char* q = p + 2;
  unsigned digit = digitOf(*q);
  if (digit > 9) return nullptr;
  uint32_t value = 0;
  do {  // nine digits at most, which cannot overflow
    value = value * 10 + digit;
    digit = digitOf(*++q);
  } while (digit <= 9 && q < p + 11);
  // The byte after the value, told by the digit value the loop ends with.
  if (digit != digitOf(' ')) return nullptr;  // a tenth digit included
  bool negative = q[1] == '-';
  q += negative ? 2 : 1;
  unsigned code = digitOf(q[0]);
  if (code > 9) return nullptr;
  if (q[1] == kLineFeed) {
    q += 2;
  } else if (q[1] == kCarriageReturn) {
    q += q[2] == kLineFeed ? 3 : 2;
  } else {
    return nullptr;  // more on the line, or the end of the data
  }
  result->status = static_cast<int16_t>(status);
  result->code = static_cast<int16_t>(negative ? -static_cast<int>(code) : static_cast<int>(code));
  result->value = static_cast<int32_t>(value);
  return q;
}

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

int32_t pointsFor(const TestResult& result, int test, const Settings& settings) {
  return result.status == 1 ? testPoints(settings, test) : 0;
}

}  // namespace

void startResultReader(ResultReader& reader, Platform& platform, Handle file,
                       ReadObserver* observer) {
  startReading(reader.file, platform, file, kEndOfData, Zeros::kSeparators);
  // The place is written where a failure happens, and read only after one.
  reader.line = 1;
  reader.place.test = 0;
  reader.observer = observer;
}

namespace {

// The tests of a file, for a run or, Observed, for the checker: one loop,
// so that both read every line by the same rules, and the run's has no
// test of the observer in it.
template <bool Observed>
Error readEachTest(ResultReader& reader, const Settings& asked, Participant& participant) {
  FileReader& file = reader.file;
  // A copy, which no store into the results can alias either, so that the
  // compiler keeps the count and the points in registers.
  const Settings settings = asked;
  // The position stays in a local that no store into the results can
  // alias, and goes back into the reader only around the token-by-token
  // path.
  const unsigned char* at = file.buffer + file.position;
  // A common line moves the line and the test number on by one each, so
  // only the token-by-token path needs to count lines. No finding of the
  // checker's can come from a common line but a reason code without a
  // letter, which it is told of with every test read.
  int lineAhead = 0;
  int32_t total = 0;
  for (int test = 1; test <= settings.testCount; ++test) {
    TestResult& result = participant.results[test];
    if (const unsigned char* next = readCommonLine(at, &result)) {
      at = next;
      if (Observed) reader.observer->testRead(test, test + lineAhead, result);
    } else {
      file.position = static_cast<std::size_t>(at - file.buffer);
      reader.line = test + lineAhead;
      if (Error error = readTestByTokens(reader, test, &result); failed(error)) {
        reader.place.test = test;
        participant.total = total;
        return error;
      }
      lineAhead = reader.line - test - 1;
      at = file.buffer + file.position;
    }
    total += pointsFor(result, test, settings);
  }
  file.position = static_cast<std::size_t>(at - file.buffer);
  participant.total = total;
  if (!Observed) return kSuccess;
  // For the checker, a look for numbers after the last test.
  reader.line = std::max<int>(settings.testCount, 0) + 1 + lineAhead;
  if (Error error = readToken(reader); failed(error)) return error;
  if (reader.place.tokenLength > 0) reader.observer->moreTests(reader.line);
  return kSuccess;
}

}  // namespace

Error readTests(ResultReader& reader, const Settings& settings, Participant& participant) {
  participant.total = 0;
  if (settings.testCount > kMaxTests) return inputError(kBeyondLimit);
  // The checker reads on, to say that a file's tests count for nothing.
  if (settings.testCount <= 0 && reader.observer == nullptr) return kSuccess;
  FileReader& file = reader.file;
  // One refill up front lets the common-line path take the first line too; a
  // line it cannot take, a buffer run dry included, goes token by token.
  if (Error error = refillIfEmpty(file); failed(error)) return error;
  if (reader.observer == nullptr) return readEachTest<false>(reader, settings, participant);
  reader.observer->firstBytes(
      std::string_view(reinterpret_cast<const char*>(file.buffer), file.length));
  return readEachTest<true>(reader, settings, participant);
}
