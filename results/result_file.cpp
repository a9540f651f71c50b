#include "results/result_file.h"

#include <string_view>

#include "platform/dos_error.h"

// The scan reads every byte of every result file, so the loops below keep the
// buffer position in locals and refill only when the buffer runs dry.

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

bool isTokenByte(unsigned char byte) { return byte > 32; }

bool fitsSixteenBits(int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Passes over bytes 0 to 32; *atToken is false when the data ended first.
int skipSeparators(FileReader& reader, bool* atToken) {
  for (;;) {
    int error = refillIfEmpty(reader);
    if (error != kDosOk) return error;
    const unsigned char* p = reader.buffer + reader.position;
    const unsigned char* end = reader.buffer + reader.length;
    if (p == end) break;
    while (p < end && !isTokenByte(*p) && *p != kEndOfData) ++p;
    reader.position = static_cast<std::size_t>(p - reader.buffer);
    if (p < end) {
      *atToken = *p != kEndOfData;
      return kDosOk;
    }
  }
  *atToken = false;
  return kDosOk;
}

// Nine digits or fewer cannot overflow, and nearly every token is such a run,
// perhaps after a minus sign; only the rest needs the full syntax.
bool readPlainDigits(std::string_view text, int32_t* value) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return false;
  int32_t digits = 0;
  for (char c : text) {
    unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return false;
    digits = digits * 10 + static_cast<int32_t>(digit);
  }
  *value = negative ? -digits : digits;
  return true;
}

// An empty token reads as 0; anything else must be an integer text.
int tokenValue(const NumberToken& token, int32_t* value) {
  std::string_view text(token.bytes, token.length);
  *value = 0;
  if (text.empty() || readPlainDigits(text, value)) return kDosOk;
  return parseInteger(text, value) ? kDosOk : kDosBadNumber;
}

int readNumber(FileReader& reader, int32_t* value) {
  NumberToken token;
  int error = readToken(reader, &token);
  if (error != kDosOk) return error;
  return tokenValue(token, value);
}

int readShort(FileReader& reader, int16_t* value) {
  int32_t wide;
  int error = readNumber(reader, &wide);
  if (error != kDosOk) return error;
  if (!fitsSixteenBits(wide)) return kDosBeyondLimit;
  *value = static_cast<int16_t>(wide);
  return kDosOk;
}

unsigned digitOf(unsigned char byte) { return unsigned{byte} - unsigned{'0'}; }

// A test's line as judges write it: "S V C" and the line end, all in the
// buffer, one space apart, S and C one digit, C perhaps after a minus sign,
// V up to nine digits. The scan reads thousands of these, so this takes them
// in as few steps as it can; any other line returns false, having consumed
// nothing, and is then read token by token by the full rules. The buffer's
// stop byte ends the digit loop. An LF that a refill parts from its CR is left
// for the next token to skip, which is all that consuming it would have done.
bool readCommonLine(FileReader& reader, TestResult* result) {
  const unsigned char* p = reader.buffer + reader.position;
  unsigned status = digitOf(p[0]);
  if (status > 9 || p[1] != ' ') return false;
  uint32_t value = digitOf(p[2]);
  if (value > 9) return false;
  const unsigned char* q = p + 3;
#pragma GCC unroll 8
  for (int more = 0; more < 8; ++more, ++q) {  // nine digits at most, which cannot overflow
    unsigned digit = digitOf(*q);
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (*q != ' ') return false;  // a tenth digit included
  bool negative = q[1] == '-';
  q += negative ? 2 : 1;
  unsigned code = digitOf(q[0]);
  if (code > 9) return false;
  if (q[1] == kLineFeed) {
    q += 2;
  } else if (q[1] == kCarriageReturn) {
    q += q[2] == kLineFeed ? 3 : 2;
  } else {
    return false;  // more on the line, or the end of the data
  }
  reader.position = static_cast<std::size_t>(q - reader.buffer);
  result->status = static_cast<int16_t>(status);
  result->code = static_cast<int16_t>(negative ? -static_cast<int>(code) : static_cast<int>(code));
  result->value = static_cast<int32_t>(value);
  return true;
}

int readTestByTokens(FileReader& reader, TestResult* result) {
  int error = readShort(reader, &result->status);
  if (error == kDosOk) error = readNumber(reader, &result->value);
  if (error == kDosOk) error = readShort(reader, &result->code);
  if (error == kDosOk) error = skipRestOfLine(reader);
  return error;
}

}  // namespace

int readToken(FileReader& reader, NumberToken* token) {
  token->length = 0;
  bool atToken;
  int error = skipSeparators(reader, &atToken);
  if (error != kDosOk || !atToken) return error;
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
    if (error != kDosOk || reader.ended) break;
  }
  token->length = length;
  return error;
}

int skipRestOfLine(FileReader& reader) {
  for (;;) {
    int error = refillIfEmpty(reader);
    if (error != kDosOk) return error;
    const unsigned char* p = reader.buffer + reader.position;
    const unsigned char* end = reader.buffer + reader.length;
    if (p == end) return kDosOk;
    while (p < end && *p != kCarriageReturn && *p != kLineFeed && *p != kEndOfData) ++p;
    reader.position = static_cast<std::size_t>(p - reader.buffer);
    if (p == end) continue;
    if (*p == kEndOfData) return kDosOk;
    ++reader.position;
    if (*p == kLineFeed) return kDosOk;
    break;
  }
  // An LF right after the CR belongs to the same line end.
  int error = refillIfEmpty(reader);
  if (error == kDosOk && reader.position < reader.length &&
      reader.buffer[reader.position] == kLineFeed) {
    ++reader.position;
  }
  return error;
}

int32_t pointsFor(const TestResult& result, int test, const Settings& settings) {
  if (result.status != 1) return 0;
  return test <= settings.firstTierLast ? settings.firstTierPoints : settings.secondTierPoints;
}

int readTests(FileReader& reader, const Settings& settings, Participant& participant) {
  participant.total = 0;
  if (settings.testCount > kMaxTests) return kDosBeyondLimit;
  if (settings.testCount <= 0) return kDosOk;
  // One refill up front lets the common-line path take the first line too; a
  // line it cannot take, a buffer run dry included, goes token by token.
  if (int error = refillIfEmpty(reader)) return error;
  const Settings tiers = settings;  // a copy the stores below cannot alias
  int32_t total = 0;
  for (int test = 1; test <= tiers.testCount; ++test) {
    TestResult& result = participant.results[test];
    if (!readCommonLine(reader, &result)) {
      if (int error = readTestByTokens(reader, &result)) {
        participant.total = total;
        return error;
      }
    }
    total += pointsFor(result, test, tiers);
  }
  participant.total = total;
  return kDosOk;
}
