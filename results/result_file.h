#pragma once

#include <cstddef>

#include "platform/file_reader.h"
#include "results/participant.h"
#include "run/settings.h"

// Byte 26 (Ctrl-Z) ends the readable data of a result file.
constexpr unsigned char kEndOfData = 26;
static_assert(kEndOfData == kStopByte, "the reader's stop byte ends every scanning loop");

struct NumberToken {
  char bytes[32];
  std::size_t length;
};

// Skips bytes 0 to 32, then collects at most 32 bytes above 32. An empty token
// means the data ended first. Returns a read's error number.
int readToken(FileReader& reader, NumberToken* token);

// Consumes up to and including the next CR, CR LF or LF; stops before byte 26
// and at the end of the file. Returns a read's error number.
int skipRestOfLine(FileReader& reader);

// Reads testCount tests into participant.results and adds up the points.
// Returns a read's error number, kDosBadNumber or kDosBeyondLimit.
int readTests(FileReader& reader, const Settings& settings, Participant& participant);

// The points one result earns as test number test.
int32_t pointsFor(const TestResult& result, int test, const Settings& settings);
