/*
 * Steps through a command line and records the first mistake or request in the reader. The caller
 * loops on nextArgument and offers each argument to the take functions, then to refuseOption. A
 * filled problem or a set request ends the loop, so later arguments go unread.
 */
#include "programs/common/option_reader.h"

// Position 0 is the program name; the first nextArgument moves to argv[1].
OptionReader startOptions(int argc, const char* const* argv) {
  return {argc, argv, 0, Request::kNone, {}};
}

bool nextArgument(OptionReader& reader) {
  if (reader.problem.length > 0 || reader.request != Request::kNone) return false;
  if (++reader.at >= reader.argc) return false;
  reader.request = requestOf(argumentAt(reader));
  return reader.request == Request::kNone;
}

std::string_view argumentAt(const OptionReader& reader) { return reader.argv[reader.at]; }

bool isOption(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  char next = argument[1];
  return !(next >= '0' && next <= '9') && next != '$';
}

bool takeFlag(OptionReader& reader, std::string_view name) {
  std::string_view argument = argumentAt(reader);
  if (argument == name) return true;
  // The argument starts with name but is not equal to it, so a byte follows at name.size(). For
  // "--lists" that byte is 's', and the flag is not taken.
  if (!argument.starts_with(name) || argument[name.size()] != '=') return false;
  append(reader.problem, name);
  append(reader.problem, " takes no value, not ");
  appendQuoted(reader.problem, argument.substr(name.size() + 1));
  return true;
}

void refuseOption(OptionReader& reader) {
  append(reader.problem, "unrecognized option ");
  appendQuoted(reader.problem, argumentAt(reader));
}

void refuseArgument(OptionReader& reader, std::string_view words) { append(reader.problem, words); }

bool optionValue(OptionReader& reader, std::string_view name, std::string_view takes,
                 std::string_view* value) {
  std::string_view argument = argumentAt(reader);
  // Counts on takeValue having checked that '=' follows the name.
  if (argument.size() > name.size()) {
    *value = argument.substr(name.size() + 1);
    return true;
  }
  // Moving on here consumes the value, so "--level --help" yields the value "--help" and no
  // request.
  if (reader.at + 1 < reader.argc) {
    *value = reader.argv[++reader.at];
    return true;
  }
  append(reader.problem, name);
  append(reader.problem, " takes ");
  append(reader.problem, takes);
  append(reader.problem, ", and nothing follows it");
  return false;
}

void refuseValue(OptionReader& reader, std::string_view name, std::string_view takes,
                 std::string_view value) {
  append(reader.problem, name);
  append(reader.problem, " takes ");
  append(reader.problem, takes);
  append(reader.problem, ", not ");
  appendQuoted(reader.problem, value);
}
