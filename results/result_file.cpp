#include "results/result_file.h"

#include <algorithm>
#include <string_view>

#include "results/token_reader.h"

// The scan reads every byte of every result file, so the loops below keep the
// buffer position in locals and refill only when the buffer runs dry.

namespace {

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
