#pragma once

#include "base/error.h"
#include "results/participant.h"
#include "results/result_file.h"

// The general reader of a result file's tokens, by the full rules: any
// bytes 0 to 32 between numbers, line ends of any kind, a line cut short, a
// bad number named by its line and test. The common line never comes here
// (result_file.cpp); every other does.

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

// Skips bytes 0 to 32, then collects at most 32 bytes above 32 into
// reader.place's token. An empty token means the data ended first.
Error readToken(ResultReader& reader);

// The three numbers of test, token by token, from the reader's position,
// and the rest of its line; reader.line counts the lines passed.
Error readTestByTokens(ResultReader& reader, int test, TestResult* result);
