#pragma once

#include <cstddef>
#include <string_view>

#include "base/error.h"
#include "platform/file_reader.h"
#include "results/participant.h"
#include "results/settings.h"

// Byte 26 (Ctrl-Z) ends the readable data of a result file: the reader's stop byte.
constexpr unsigned char kEndOfData = 26;

// The three numbers of a test, in the order they are read.
enum TestNumber { kStatusNumber, kValueNumber, kCodeNumber };
// Their names, in words for people.
constexpr std::string_view kTestNumberNames[] = {"status", "value", "reason code"};

// Where reading stopped on a bad number: for the words shown to people.
struct ResultPlace {
  int test;          // 1-based, 0 before the first
  int line;          // 1-based line of the bad token
  TestNumber which;  // of the test's three numbers
  char token[32];
  std::size_t tokenLength;
  bool tokenGoesOn;  // the token has more bytes than token holds
};

// What reading a result file meets that a run takes in its stride; the
// checker listens. Only lines that the common-line path declines are looked
// at, and no such finding can come from a line it takes.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // count lines without a number stand before test's first number, from firstLine.
  virtual void blankLines(int test, int firstLine, int count) = 0;
  // The line of test's numbers had only numbers of them; the next, taken,
  // comes from nextLine, or is 0 when nextLine is 0 because the data ended.
  virtual void shortLine(int test, int line, int numbers, TestNumber taken, int nextLine) = 0;
  // The data ended before test, the first that reads as 0 0 0.
  virtual void dataEnded(int test, int line) = 0;
  // The first bytes of the file, as the first read gave them.
  virtual void firstBytes(std::string_view bytes) = 0;
  // A number a run would stop at (kBadNumber or kBeyondLimit); the reading
  // goes on with 0 in its place, so that every bad number of a file is said.
  virtual void badNumber(const Error& error, const ResultPlace& place) = 0;
  // A test was read, its reason code on codeLine.
  virtual void testRead(int test, int codeLine, const TestResult& result) = 0;
  // After the last test a run reads, another number stands on line.
  virtual void moreTests(int line) = 0;
};

struct ResultReader {
  FileReader file;
  int line;  // the line of the position, kept by the token-by-token path only
  ResultPlace place;
  ReadObserver* observer;  // nullptr for a run
};

void startResultReader(ResultReader& reader, Platform& platform, Handle file,
                       ReadObserver* observer);

// Reads testCount tests into participant.results and adds up the points.
// Each test is three number tokens, after which the rest of its line is
// skipped. Fails with a read's error, kBadNumber for a token that is not an
// integer, or kBeyondLimit for more than 20 tests or a status or code beyond
// 16 bits; reader.place then says where. With an observer, a bad number is
// told to it instead, and the reading goes on.
Error readTests(ResultReader& reader, const Settings& settings, Participant& participant);
