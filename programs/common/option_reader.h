#pragma once

#include <string_view>

#include "base/printable.h"
#include "programs/common/program.h"

// A command line read one argument at a time, as getopt_long reads long
// options: in order, an option's value either after '=' ("--awards=2,4,6")
// or as the next argument ("--awards 2,4,6"), and a request for help or the
// version taken where it stands, unless a wrong argument came before it.
struct OptionReader {
  int argc;
  const char* const* argv;
  int at;           // the argument at hand
  Request request;  // kNone unless an argument asked for help or the version
  Message problem;  // the first thing wrong, empty while nothing is
};

OptionReader startOptions(int argc, const char* const* argv);

// Moves to the next argument; false at the end, at a request for help or
// the version, and once something is wrong.
bool nextArgument(OptionReader& reader);

// The argument at hand.
std::string_view argumentAt(const OptionReader& reader);

// Whether an argument is an option: '-' and more; "-" alone (standard
// input), "-3" and "-$1" (numbers a run takes) are not.
bool isOption(std::string_view argument);

// Whether the argument at hand is the option name, which takes no value;
// "NAME=VALUE" is wrong.
bool takeFlag(OptionReader& reader, std::string_view name);

// Whether the argument at hand is the option name, which takes a value:
// read(value) says whether the value is one it takes, which `takes` names
// for the words ("error, warning or note"). A missing value or one read
// refuses is wrong.
template <typename Read>
bool takeValue(OptionReader& reader, std::string_view name, std::string_view takes, Read read);

// The argument at hand is an option that nothing took: "unrecognized option '--x'".
void refuseOption(OptionReader& reader);

// Wrong, in these words.
void refuseArgument(OptionReader& reader, std::string_view words);

// The value of the option name at hand, from after '=' or the next
// argument; false, with the words said, when there is none.
bool optionValue(OptionReader& reader, std::string_view name, std::string_view takes,
                 std::string_view* value);

// "--fail-on takes error, warning or note, not 'x'".
void refuseValue(OptionReader& reader, std::string_view name, std::string_view takes,
                 std::string_view value);

template <typename Read>
bool takeValue(OptionReader& reader, std::string_view name, std::string_view takes, Read read) {
  std::string_view argument = argumentAt(reader);
  if (!argument.starts_with(name) ||
      (argument.size() > name.size() && argument[name.size()] != '='))
    return false;
  std::string_view value;
  if (optionValue(reader, name, takes, &value) && !read(value))
    refuseValue(reader, name, takes, value);
  return true;
}
