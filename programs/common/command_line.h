#pragma once

#include <string_view>

#include "base/printable.h"
#include "programs/common/program.h"
#include "results/settings.h"

// What the command line asks for: a run, or the usage or version alone.
struct CommandLine {
  Request request;  // kNone for a run
  int count;        // arguments, once argv's texts are cut at every byte 0 to 32
  // The first of exactly four arguments that is not an integer from -32768
  // to 32767, 1 to 4; 0 when there is none.
  int badArgument;
  std::string_view badText;
};

// "--help", "-h" or "--version" as the only argument asks for the usage or
// the version. Otherwise exactly four arguments set all four settings, and
// any other number leaves the defaults.
CommandLine readCommandLine(int argc, const char* const* argv, Settings* settings);

// "argument 2: 'six' is not an integer from -32768 to 32767".
void describeBadArgument(Message& out, const CommandLine& line);

// "-32768 to 32767", the range of every setting, status and reason code.
void appendSixteenBitRange(Message& out);

// "20 10 5 10", the settings as the command line gives them.
void appendSettings(Message& out, const Settings& settings);

// For a count of arguments neither 0 nor 4: "3 arguments given, a run takes
// 4 or none: scoring with the defaults 20 10 5 10". False for 0 and 4.
bool describeArgumentCount(Message& out, const CommandLine& line);
