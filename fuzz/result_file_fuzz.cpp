// The buffered result-file reader must read any bytes, in any chunking, exactly
// as a plain reference reader over the whole file does, and say the same
// place for a bad number.

#include <cstdint>
#include <cstring>
#include <string>

#include "base/integer.h"
#include "fuzz/fuzz_check.h"
#include "results/result_file.h"
#include "test_support/fake_platform.h"

namespace {

struct ReferenceReader {
  const std::string& data;
  std::size_t position = 0;
  int line = 1;

  bool atEnd() const { return position >= data.size() || data[position] == 26; }
  static bool tokenByte(char c) { return static_cast<unsigned char>(c) > 32; }

  // CR, LF and CR LF each end one line.
  void countLineEnd(std::size_t at) {
    if (data[at] == '\r' || (data[at] == '\n' && (at == 0 || data[at - 1] != '\r'))) ++line;
  }

  std::string token() {
    while (!atEnd() && !tokenByte(data[position])) countLineEnd(position++);
    std::string text;
    while (text.size() < 32 && position < data.size() && tokenByte(data[position])) {
      text += data[position++];
    }
    return text;
  }

  void skipLine() {
    while (!atEnd()) {
      char c = data[position++];
      if (c == '\n' || c == '\r') ++line;
      if (c == '\n') return;
      if (c == '\r') {
        if (position < data.size() && data[position] == '\n') ++position;
        return;
      }
    }
  }
};

// Where the reference met a bad number.
struct ReferencePlace {
  int test = 0;
  int line = 0;
  int which = 0;
  std::string token;
  bool tokenGoesOn = false;  // the token has more bytes than the words show
};

// The error the reference expects, filling the results and total as it goes.
int referenceRead(const std::string& content, const Settings& settings, Participant& expected,
                  ReferencePlace& place) {
  expected.total = 0;
  if (settings.testCount > kMaxTests) return kBeyondLimit;
  ReferenceReader reader{content};
  for (int test = 1; test <= settings.testCount; ++test) {
    int32_t numbers[3];  // status, value, code
    for (int i = 0; i < 3; ++i) {
      std::string text = reader.token();
      numbers[i] = 0;
      place = {test, reader.line, i, text,
               text.size() == 32 && reader.position < content.size() &&
                   ReferenceReader::tokenByte(content[reader.position])};
      if (!text.empty() && !parseInteger(text, &numbers[i])) return kBadNumber;
      bool sixteenBits = numbers[i] >= INT16_MIN && numbers[i] <= INT16_MAX;
      if (i != 1 && !sixteenBits) return kBeyondLimit;
    }
    TestResult& result = expected.results[test];
    result = {static_cast<int16_t>(numbers[0]), static_cast<int16_t>(numbers[2]), numbers[1]};
    reader.skipLine();
    if (result.status == 1) {
      expected.total +=
          test <= settings.firstTierLast ? settings.firstTierPoints : settings.secondTierPoints;
    }
  }
  return kNoError;
}

ResultReader reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  Settings settings;
  std::memcpy(&settings, data, sizeof settings);
  // Mostly test counts the table can hold, sometimes any 16-bit value.
  if (data[8] & 1) settings.testCount = static_cast<int16_t>(settings.testCount % 24);
  std::string content(reinterpret_cast<const char*>(data + 9), size - 9);

  FakePlatform platform;
  platform.addFile("A.TXT", content);
  platform.readLimit = 1 + data[8] / 2;
  Handle file;
  FUZZ_CHECK(!failed(platform.openForReading("A.TXT", &file)));
  startResultReader(reader, platform, file, nullptr);
  Participant actual{};
  int error = readTests(reader, settings, actual).number;

  Participant expected{};
  ReferencePlace place;
  int expectedError = referenceRead(content, settings, expected, place);
  FUZZ_CHECK(error == expectedError);
  if (error != kNoError && settings.testCount <= kMaxTests) {
    // The words of a stop say where: the test, the line, which number, the token.
    FUZZ_CHECK(reader.place.test == place.test);
    FUZZ_CHECK(reader.place.line == place.line);
    FUZZ_CHECK(static_cast<int>(reader.place.which) == place.which);
    FUZZ_CHECK(std::string(reader.place.token, reader.place.tokenLength) == place.token);
    FUZZ_CHECK(reader.place.tokenGoesOn == place.tokenGoesOn);
  }
  if (error != kNoError) return 0;
  FUZZ_CHECK(actual.total == expected.total);
  for (int test = 1; test <= kMaxTests; ++test) {
    FUZZ_CHECK(actual.results[test].status == expected.results[test].status);
    FUZZ_CHECK(actual.results[test].value == expected.results[test].value);
    FUZZ_CHECK(actual.results[test].code == expected.results[test].code);
  }
  return 0;
}
