/*
 * Drives OptionReader the way a program would, with a small loop that knows one flag and one
 * option with a value. readLine gathers what the loop saw into a Read, and the tests compare that
 * with the expected outcome, including the wording of the problem. They also cover whether a
 * request or a mistake wins, which depends on the one that comes first.
 */
#include "programs/common/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a reader of one flag, --list, and one option with a value, --level
// (a or b), made of a command line.
struct Read {
  bool listing = false;
  std::string level;
  std::vector<std::string> others;  // the arguments that are no option
  Request request = Request::kNone;
  std::string problem;
};

// The order of the branches matters: plain arguments are set aside first, and refuseOption is
// reached when neither take function claimed the option. It fills the problem, so the next
// nextArgument ends the loop.
Read readLine(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv = {"tool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  OptionReader reader = startOptions(static_cast<int>(argv.size()), argv.data());
  Read read;
  auto level = [&](std::string_view value) {
    // Stored before it is judged, so a refused value still shows: "--level=c" leaves level at "c".
    read.level = value;
    return value == "a" || value == "b";
  };
  while (nextArgument(reader)) {
    if (!isOption(argumentAt(reader))) {
      read.others.emplace_back(argumentAt(reader));
    } else if (takeFlag(reader, "--list")) {
      read.listing = true;
    } else if (!takeValue(reader, "--level", "a or b", level)) {
      refuseOption(reader);
    }
  }
  read.request = reader.request;
  // Copied into a string because the reader holding the message ends with this function.
  read.problem = view(reader.problem);
  return read;
}

TEST(OptionReaderTest, ReadsOptionsAsGetoptReadsLongOnes) {
  struct Case {
    std::vector<const char*> arguments;
    bool listing;
    std::string level;
    std::vector<std::string> others;
    std::string problem;
  };
  // "--list=yes" expects listing to be true because takeFlag claims the argument even while it
  // records the problem. After "-x" the "--list" is never reached, so listing stays false.
  const Case kCases[] = {
      {{}, false, "", {}, ""},
      {{"--level=a"}, false, "a", {}, ""},
      {{"--level", "b"}, false, "b", {}, ""},
      {{"--level", "--list"}, false, "--list", {}, "--level takes a or b, not '--list'"},
      {{"--level="}, false, "", {}, "--level takes a or b, not ''"},
      {{"--level"}, false, "", {}, "--level takes a or b, and nothing follows it"},
      {{"--level=c"}, false, "c", {}, "--level takes a or b, not 'c'"},
      {{"--levels=a"}, false, "", {}, "unrecognized option '--levels=a'"},
      {{"3", "--list", "-3", "-$1", "-", "x"}, true, "", {"3", "-3", "-$1", "-", "x"}, ""},
      {{"--list=yes"}, true, "", {}, "--list takes no value, not 'yes'"},
      {{"--lists"}, false, "", {}, "unrecognized option '--lists'"},
      {{"-x", "--list"}, false, "", {}, "unrecognized option '-x'"},
  };
  for (const Case& c : kCases) {
    Read read = readLine(c.arguments);
    std::string label = c.arguments.empty() ? "nothing" : c.arguments[0];
    EXPECT_EQ(read.listing, c.listing) << label;
    EXPECT_EQ(read.level, c.level) << label;
    EXPECT_EQ(read.others, c.others) << label;
    EXPECT_EQ(read.problem, c.problem) << label;
    EXPECT_EQ(read.request, Request::kNone) << label;
  }
}

TEST(OptionReaderTest, ARequestIsTakenWhereItStandsUnlessSomethingWrongCameFirst) {
  // The misspelled "--lsit" stands after the request and is not read, so it raises no problem.
  EXPECT_EQ(readLine({"--list", "--help", "--lsit"}).request, Request::kHelp);
  EXPECT_EQ(readLine({"x", "--version"}).request, Request::kVersion);
  Read wrongFirst = readLine({"--lsit", "--help"});
  EXPECT_EQ(wrongFirst.request, Request::kNone);
  EXPECT_EQ(wrongFirst.problem, "unrecognized option '--lsit'");
  // The value of an option, whatever it looks like, as getopt takes it.
  EXPECT_EQ(readLine({"--level", "--help"}).request, Request::kNone);
}

}  // namespace
