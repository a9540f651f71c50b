#include "results/result_file.h"

#include <string_view>

#include "platform/dos_error.h"

namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;

bool isTokenByte(int byte) { return byte > 32; }

// An empty token reads as 0; anything else must be an integer text.
int tokenValue(const NumberToken& token, int32_t* value) {
  *value = 0;
  if (token.length == 0) return kDosOk;
  return parseInteger(std::string_view(token.bytes, token.length), value) ? kDosOk : kDosBadNumber;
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
  if (wide < INT16_MIN || wide > INT16_MAX) return kDosBeyondLimit;
  *value = static_cast<int16_t>(wide);
  return kDosOk;
}

int readTest(FileReader& reader, TestResult* result) {
  int error = readShort(reader, &result->status);
  if (error == kDosOk) error = readNumber(reader, &result->value);
  if (error == kDosOk) error = readShort(reader, &result->code);
  if (error == kDosOk) error = skipRestOfLine(reader);
  return error;
}

}  // namespace

int readToken(FileReader& reader, NumberToken* token) {
  token->length = 0;
  int byte;
  for (;;) {
    int error = peekByte(reader, &byte);
    if (error != kDosOk) return error;
    if (byte < 0 || byte == kEndOfData || isTokenByte(byte)) break;
    skipByte(reader);
  }
  while (token->length < sizeof token->bytes && isTokenByte(byte)) {
    token->bytes[token->length++] = static_cast<char>(byte);
    skipByte(reader);
    int error = peekByte(reader, &byte);
    if (error != kDosOk) return error;
  }
  return kDosOk;
}

int skipRestOfLine(FileReader& reader) {
  int byte;
  for (;;) {
    int error = peekByte(reader, &byte);
    if (error != kDosOk) return error;
    if (byte < 0 || byte == kEndOfData) return kDosOk;
    skipByte(reader);
    if (byte == kLineFeed) return kDosOk;
    if (byte == kCarriageReturn) break;
  }
  int error = peekByte(reader, &byte);
  if (error == kDosOk && byte == kLineFeed) skipByte(reader);
  return error;
}

int32_t pointsFor(const TestResult& result, int test, const Settings& settings) {
  if (result.status != 1) return 0;
  return test <= settings.firstTierLast ? settings.firstTierPoints : settings.secondTierPoints;
}

int readTests(FileReader& reader, const Settings& settings, Participant& participant) {
  participant.total = 0;
  if (settings.testCount > kMaxTests) return kDosBeyondLimit;
  for (int test = 1; test <= settings.testCount; ++test) {
    TestResult& result = participant.results[test];
    int error = readTest(reader, &result);
    if (error != kDosOk) return error;
    participant.total += pointsFor(result, test, settings);
  }
  return kDosOk;
}
