#include "results/result_file.h"

#include <cstddef>
#include <string_view>

#include "base/integer.h"

// The scan reads every byte of every result file, so the loops below keep the
// buffer position in locals and refill only when the buffer runs dry.

namespace {

struct NumberToken {
  char bytes[32];
  std::size_t length;
};

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

bool isTokenByte(unsigned char byte) { return byte > 32; }

bool fitsSixteenBits(int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Passes over bytes 0 to 32; *atToken is false when the data ended first.
Error skipSeparators(FileReader& reader, bool* atToken) {
  for (;;) {
    if (Error error = refillIfEmpty(reader); failed(error)) return error;
    const unsigned char* p = reader.buffer + reader.position;
    const unsigned char* end = reader.buffer + reader.length;
    if (p == end) break;
    while (p < end && !isTokenByte(*p) && *p != kEndOfData) ++p;
    reader.position = static_cast<std::size_t>(p - reader.buffer);
    if (p < end) {
      *atToken = *p != kEndOfData;
      return kSuccess;
    }
  }
  *atToken = false;
  return kSuccess;
}

// Skips bytes 0 to 32, then collects at most 32 bytes above 32. An empty token
// means the data ended first.
Error readToken(FileReader& reader, NumberToken* token) {
  token->length = 0;
  bool atToken;
  Error error = skipSeparators(reader, &atToken);
  if (failed(error) || !atToken) return error;
  std::size_t length = 0;
  for (;;) {
    const unsigned char* p = reader.buffer + reader.position;
    const unsigned char* end = reader.buffer + reader.length;
    while (p < end && length < sizeof token->bytes && isTokenByte(*p)) {
      token->bytes[length++] = static_cast<char>(*p++);
    }
    reader.position = static_cast<std::size_t>(p - reader.buffer);
    if (p < end || length == sizeof token->bytes) break;
    error = refillIfEmpty(reader);
    if (failed(error) || reader.ended) break;
  }
  token->length = length;
  return error;
}

// Consumes up to and including the next CR, CR LF or LF; stops before byte 26
// and at the end of the file.
Error skipRestOfLine(FileReader& reader) {
  for (;;) {
    if (Error error = refillIfEmpty(reader); failed(error)) return error;
    const unsigned char* p = reader.buffer + reader.position;
    const unsigned char* end = reader.buffer + reader.length;
    if (p == end) return kSuccess;
    while (p < end && *p != kCarriageReturn && *p != kLineFeed && *p != kEndOfData) ++p;
    reader.position = static_cast<std::size_t>(p - reader.buffer);
    if (p == end) continue;
    if (*p == kEndOfData) return kSuccess;
    ++reader.position;
    if (*p == kLineFeed) return kSuccess;
    break;
  }
  // An LF right after the CR belongs to the same line end.
  Error error = refillIfEmpty(reader);
  if (!failed(error) && reader.position < reader.length &&
      reader.buffer[reader.position] == kLineFeed) {
    ++reader.position;
  }
  return error;
}

// An empty token reads as 0; anything else must be an integer text.
Error readNumber(FileReader& reader, int32_t* value) {
  NumberToken token;
  if (Error error = readToken(reader, &token); failed(error)) return error;
  *value = 0;
  std::string_view text(token.bytes, token.length);
  if (text.empty() || parseInteger(text, value)) return kSuccess;
  return inputError(kBadNumber);
}

Error readShort(FileReader& reader, int16_t* value) {
  int32_t wide;
  if (Error error = readNumber(reader, &wide); failed(error)) return error;
  if (!fitsSixteenBits(wide)) return inputError(kBeyondLimit);
  *value = static_cast<int16_t>(wide);
  return kSuccess;
}

unsigned digitOf(unsigned char byte) { return unsigned{byte} - unsigned{'0'}; }

// A test's line as judges write it: "S V C" and the line end, all in the
// buffer, one space apart, S and C one digit, C perhaps after a minus sign,
// V up to nine digits. The scan reads thousands of these; read token by
// token instead, a 100-participant run takes about 3.8 times the
// instructions. Any other line returns false, having
// consumed nothing, and is then read by the full rules. The buffer's stop
// byte ends the digit loop. An LF that a refill parts from its CR is left
// for the next token to skip, which is all that consuming it would have done.
// Returns where the line ends, or nullptr for a line it does not take.
const unsigned char* readCommonLine(const unsigned char* p, TestResult* result) {
  unsigned status = digitOf(p[0]);
  if (status > 9 || p[1] != ' ') return nullptr;
  uint32_t value = digitOf(p[2]);
  if (value > 9) return nullptr;
  const unsigned char* q = p + 3;
  for (int more = 0; more < 8; ++more, ++q) {  // nine digits at most, which cannot overflow
    unsigned digit = digitOf(*q);
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (*q != ' ') return nullptr;  // a tenth digit included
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

Error readTestByTokens(FileReader& reader, TestResult* result) {
  Error error = readShort(reader, &result->status);
  if (!failed(error)) error = readNumber(reader, &result->value);
  if (!failed(error)) error = readShort(reader, &result->code);
  if (!failed(error)) error = skipRestOfLine(reader);
  return error;
}

int32_t pointsFor(const TestResult& result, int test, const Settings& settings) {
  if (result.status != 1) return 0;
  return test <= settings.firstTierLast ? settings.firstTierPoints : settings.secondTierPoints;
}

}  // namespace

Error readTests(FileReader& reader, const Settings& settings, Participant& participant) {
  participant.total = 0;
  if (settings.testCount > kMaxTests) return inputError(kBeyondLimit);
  if (settings.testCount <= 0) return kSuccess;
  // One refill up front lets the common-line path take the first line too; a
  // line it cannot take, a buffer run dry included, goes token by token.
  if (Error error = refillIfEmpty(reader); failed(error)) return error;
  // The position stays in a local that no store into the results can
  // alias, and goes back into the reader only around the token-by-token
  // path: about 2% of a 100-participant run.
  const unsigned char* at = reader.buffer + reader.position;
  int32_t total = 0;
  for (int test = 1; test <= settings.testCount; ++test) {
    TestResult& result = participant.results[test];
    if (const unsigned char* next = readCommonLine(at, &result)) {
      at = next;
    } else {
      reader.position = static_cast<std::size_t>(at - reader.buffer);
      if (Error error = readTestByTokens(reader, &result); failed(error)) {
        participant.total = total;
        return error;
      }
      at = reader.buffer + reader.position;
    }
    total += pointsFor(result, test, settings);
  }
  reader.position = static_cast<std::size_t>(at - reader.buffer);
  participant.total = total;
  return kSuccess;
}
