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

// One to most digits: few enough that the value needs no range check.
bool readDigits(const unsigned char*& p, int most, uint32_t* value) {
  const unsigned char* first = p;
  unsigned digit = unsigned{*p} - unsigned{'0'};
  if (digit > 9) return false;
  uint32_t digits = digit;  // may wrap on a run too long to be taken here
  while ((digit = unsigned{*++p} - unsigned{'0'}) <= 9) digits = digits * 10 + digit;
  *value = digits;
  return p - first <= most;
}

// Statuses and codes are one digit nearly always, which this takes in a step.
bool readShortNumber(const unsigned char*& p, uint32_t* value) {
  constexpr int kShortDigits = 4;  // always within 16 bits
  unsigned digit = unsigned{p[0]} - unsigned{'0'};
  if (digit <= 9 && unsigned{p[1]} - unsigned{'0'} > 9) {
    *value = digit;
    ++p;
    return true;
  }
  return readDigits(p, kShortDigits, value);
}

// A test's line as judges write it: "S V C", one space apart, each number a
// plain run of digits, C perhaps after a minus sign, then the line end, all in
// the buffer. The scan reads thousands of these, so this takes them in as few
// steps as it can; any other line returns false, having consumed nothing, and
// is then read token by token by the full rules. The buffer's stop byte ends
// every loop here. An LF that a refill parts from its CR is left for the next
// token to skip, which is all that consuming it would have done.
bool readCommonLine(FileReader& reader, TestResult* result) {
  constexpr int kLongDigits = 9;  // always within 32 bits
  const unsigned char* p = reader.buffer + reader.position;
  uint32_t status, value, code;
  if (!readShortNumber(p, &status) || *p++ != ' ') return false;
  if (!readDigits(p, kLongDigits, &value) || *p++ != ' ') return false;
  bool negative = *p == '-';  // a time-limit code, -1
  p += negative ? 1 : 0;
  if (!readShortNumber(p, &code)) return false;
  if (*p == kCarriageReturn) {
    p += p[1] == kLineFeed ? 2 : 1;
  } else if (*p == kLineFeed) {
    ++p;
  } else {
    return false;  // more on the line, or the end of the data
  }
  reader.position = static_cast<std::size_t>(p - reader.buffer);
  result->status = static_cast<int16_t>(status);
  result->code = static_cast<int16_t>(negative ? 0u - code : code);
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
  // One refill up front lets the common-line path take the first line too; a
  // line it cannot take, a buffer run dry included, goes token by token.
  int error = settings.testCount > 0 ? refillIfEmpty(reader) : kDosOk;
  for (int test = 1; error == kDosOk && test <= settings.testCount; ++test) {
    TestResult& result = participant.results[test];
    if (!readCommonLine(reader, &result)) error = readTestByTokens(reader, &result);
    participant.total += pointsFor(result, test, settings);
  }
  return error;
}
