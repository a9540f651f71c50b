#include "results/result_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/fake_platform.h"

namespace {

struct Outcome {
  int error;
  Participant participant;
  ResultPlace place;
};

// Three bytes a read, so that tokens and line ends straddle buffer refills;
// six and seven, so that a refill parts the CR and LF of common lines; or
// the whole file at once, so that common lines take their fast path.
constexpr std::size_t kReadSizes[] = {3, 6, 7, 1 << 20};

Outcome readFile(const std::string& content, Settings settings, std::size_t readSize) {
  FakePlatform platform;
  platform.addFile("A.TXT", content);
  platform.readLimit = readSize;
  Handle file;
  EXPECT_FALSE(failed(platform.openForReading("A.TXT", &file)));
  static ResultReader reader;
  startResultReader(reader, platform, file, nullptr);
  Outcome outcome{};
  outcome.error = readTests(reader, settings, outcome.participant).number;
  outcome.place = reader.place;
  return outcome;
}

Settings withTests(int16_t testCount) { return Settings{testCount, 10, 5, 10}; }

struct Expected {
  int16_t status;
  int32_t value;
  int16_t code;
};

struct ReadCase {
  const char* label;
  std::string content;
  std::vector<Expected> tests;
};

const std::string kThirtyTwoZeros(32, '0');

const ReadCase kReadCases[] = {
    {"CR LF lines", "1 5 0\r\n0 7 -1\r\n", {{1, 5, 0}, {0, 7, -1}}},
    {"LF lines", "1 5 0\n0 7 -1\n", {{1, 5, 0}, {0, 7, -1}}},
    {"CR lines", "1 5 0\r0 7 -1\r", {{1, 5, 0}, {0, 7, -1}}},
    {"blank lines between tests", "1 5 0\r\n\r\n\n \r\n0 7 -1\r\n", {{1, 5, 0}, {0, 7, -1}}},
    {"extra numbers are skipped", "1 5 0 9 9\r\n0 7 -1 8\n", {{1, 5, 0}, {0, 7, -1}}},
    {"a short line borrows from the next", "1 5\r\n-1 7 1\r\n0 8 1\r\n", {{1, 5, -1}, {0, 8, 1}}},
    {"missing tests read as zero", "1 5 0\r\n", {{1, 5, 0}, {0, 0, 0}, {0, 0, 0}}},
    {"Ctrl-Z ends the data",
     "1 5 0\r\n\x1a"
     "1 7 1\r\n",
     {{1, 5, 0}, {0, 0, 0}}},
    {"Ctrl-Z ends a token",
     "1 5 1\x1a"
     "1\r\n1 1 1\r\n",
     {{1, 5, 1}, {0, 0, 0}}},
    {"hexadecimal and signs", "$1 $10 -$1\r\n+1 -7 +1\r\n", {{1, 16, -1}, {1, -7, 1}}},
    {"tabs and control bytes separate",
     "1\t5\x01"
     "1\x02\r\n",
     {{1, 5, 1}}},
    {"a 33-byte run splits after 32 bytes",
     "1 " + kThirtyTwoZeros + "1 0\r\n1 2 0\r\n",
     {{1, 0, 1}, {1, 2, 0}}},
    {"the 32nd byte belongs to the first token",
     "1 " + kThirtyTwoZeros.substr(1) + "12 0\r\n",
     {{1, 1, 2}}},
    {"16-bit limits", "32767 -2147483648 -32768\r\n", {{32767, INT32_MIN, -32768}}},
    {"no data at all", "", {{0, 0, 0}}},
};

TEST(ReadTestsTest, ReadsThreeTokensAndSkipsTheRestOfTheLine) {
  for (const ReadCase& c : kReadCases) {
    for (std::size_t readSize : kReadSizes) {
      SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(readSize) + " bytes a read");
      Outcome outcome =
          readFile(c.content, withTests(static_cast<int16_t>(c.tests.size())), readSize);
      ASSERT_EQ(outcome.error, kNoError);
      for (std::size_t t = 0; t < c.tests.size(); ++t) {
        const TestResult& result = outcome.participant.results[t + 1];
        EXPECT_EQ(result.status, c.tests[t].status) << "test " << t + 1;
        EXPECT_EQ(result.value, c.tests[t].value) << "test " << t + 1;
        EXPECT_EQ(result.code, c.tests[t].code) << "test " << t + 1;
      }
    }
  }
}

struct ErrorCase {
  const char* label;
  std::string content;
  int16_t testCount;
  int expected;
};

const ErrorCase kErrorCases[] = {
    {"exponent", "1e3 0 0\r\n", 1, kBadNumber},
    {"bad token on a later test", "1 0 0\r\n1 0 x\r\n", 2, kBadNumber},
    {"value beyond 32 bits", "1 2147483648 0\r\n", 1, kBadNumber},
    {"value beyond 32 bits on a common line", "1 2147483648 0\n", 1, kBadNumber},
    {"code-page byte in a token", "1 \xe9 0\r\n", 1, kBadNumber},
    {"status beyond 16 bits", "32768 0 0\r\n", 1, kBeyondLimit},
    {"code beyond 16 bits", "0 0 -32769\r\n", 1, kBeyondLimit},
    {"more than 20 tests", "", 21, kBeyondLimit},
    {"bad token past testCount is not read", "1 0 0\r\nx\r\n", 1, kNoError},
};

TEST(ReadTestsTest, RejectsTokensThatAreNotIntegersAndValuesBeyondTheFields) {
  for (const ErrorCase& c : kErrorCases) {
    for (std::size_t readSize : kReadSizes) {
      EXPECT_EQ(readFile(c.content, withTests(c.testCount), readSize).error, c.expected)
          << c.label << ", " << readSize << " bytes a read";
    }
  }
}

struct PlaceCase {
  const char* label;
  std::string content;
  int test;
  int line;
  TestNumber which;
  std::string token;
  bool tokenGoesOn = false;  // more of the token follows than place.token holds
};

const PlaceCase kPlaceCases[] = {
    {"on the first line", "1 0 O\r\n", 1, 1, kCodeNumber, "O"},
    {"after common lines", "1 0 0\r\n1 0 0\n1 0 0\r0 x 0\r\n", 4, 4, kValueNumber, "x"},
    {"after blank lines", "1 0 0\r\n\r\n\n\r\n1e3 0 0\r\n", 2, 5, kStatusNumber, "1e3"},
    {"a short line moves the rest down", "1 100\r\n1 0 0\r\n1 0 -\r\n", 2, 3, kCodeNumber, "-"},
    {"lines of many numbers", "1 0 0 9 9\n1 0 0 8\n$G 0 0\n", 3, 3, kStatusNumber, "$G"},
    {"a status beyond 16 bits", "1 0 0\n1 0 0\n40000 0 0\n", 3, 3, kStatusNumber, "40000"},
    {"a token of as many bytes as are kept", "1 0 " + std::string(32, 'x') + "\r\n", 1, 1,
     kCodeNumber, std::string(32, 'x'), false},
    {"a token of one byte more than is kept", "1 0 " + std::string(33, 'x') + "\r\n", 1, 1,
     kCodeNumber, std::string(32, 'x'), true},
    {"a number of one digit more than is kept", std::string(33, '1') + " 0 0\r\n", 1, 1,
     kStatusNumber, std::string(32, '1'), true},
};

TEST(ReadTestsTest, SaysWhereTheBadNumberStands) {
  for (const PlaceCase& c : kPlaceCases) {
    for (std::size_t readSize : kReadSizes) {
      SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(readSize) + " bytes a read");
      Outcome outcome = readFile(c.content, withTests(5), readSize);
      EXPECT_NE(outcome.error, kNoError);
      EXPECT_EQ(outcome.place.test, c.test);
      EXPECT_EQ(outcome.place.line, c.line);
      EXPECT_EQ(outcome.place.which, c.which);
      EXPECT_EQ(std::string(outcome.place.token, outcome.place.tokenLength), c.token);
      EXPECT_EQ(outcome.place.tokenGoesOn, c.tokenGoesOn);
    }
  }
}

struct ScoreCase {
  const char* label;
  Settings settings;
  std::string passed;  // one byte per test: 'p' passed, else not
  int32_t total;
};

std::string resultLines(const std::string& passed) {
  std::string content;
  for (char c : passed) content += c == 'p' ? "1 0 0\r\n" : c == '2' ? "2 0 0\r\n" : "0 0 0\r\n";
  return content;
}

const ScoreCase kScoreCases[] = {
    {"first tier only", kDefaultSettings, "pppppppppp----------", 50},
    {"second tier only", kDefaultSettings, "----------pppppppppp", 100},
    {"everything", kDefaultSettings, "pppppppppppppppppppp", 150},
    {"status 2 is not a pass", kDefaultSettings, "2222222222pppppppppp", 100},
    {"12 tests, 6 in the first tier", {12, 6, 3, 7}, "pppppppppppp", 6 * 3 + 6 * 7},
    {"no first tier", {5, 0, 5, 10}, "ppppp", 50},
    {"negative first tier", {5, -3, 5, 10}, "ppppp", 50},
    {"first tier covers all", {5, 5, 5, 10}, "ppppp", 25},
    {"negative points", {3, 1, -5, -10}, "ppp", -25},
    {"no tests read", {0, 10, 5, 10}, "ppp", 0},
    {"negative test count", {-4, 10, 5, 10}, "ppp", 0},
    {"largest points", {20, 0, 32767, 32767}, "pppppppppppppppppppp", 20 * 32767},
};

TEST(ReadTestsTest, ScoresPassedTestsInTwoTiers) {
  for (const ScoreCase& c : kScoreCases) {
    Outcome outcome = readFile(resultLines(c.passed), c.settings, kReadSizes[3]);
    ASSERT_EQ(outcome.error, kNoError) << c.label;
    EXPECT_EQ(outcome.participant.total, c.total) << c.label;
  }
}

}  // namespace
