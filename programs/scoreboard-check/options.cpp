#include "programs/scoreboard-check/options.h"

#include <string_view>

namespace {

// "-3" and "-$1" are numbers a run takes, and "-" alone a bad one.
bool isOption(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  char next = argument[1];
  return !(next >= '0' && next <= '9') && next != '$';
}

bool readLevel(std::string_view text, FindingKind* level) {
  for (int kind = kErrorFinding; kind <= kNoteFinding; ++kind) {
    if (text == kFindingKindNames[kind]) {
      *level = static_cast<FindingKind>(kind);
      return true;
    }
  }
  return false;
}

}  // namespace

CheckOptions readCheckOptions(int argc, const char* const* argv) {
  CheckOptions options;
  options.runArguments.push_back(argv[0]);
  constexpr std::string_view kFailOn = "--fail-on";
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if ((options.request = requestOf(argument)) != Request::kNone) return options;
    if (!isOption(argument)) {
      options.runArguments.push_back(argv[i]);
    } else if (argument == "--list") {
      options.listing = true;
    } else if (argument == kFailOn || argument.starts_with("--fail-on=")) {
      std::string_view level = argument.size() > kFailOn.size()
                                   ? argument.substr(kFailOn.size() + 1)
                                   : (i + 1 < argc ? std::string_view(argv[++i]) : "");
      if (!readLevel(level, &options.failOn)) {
        append(options.usageError, "--fail-on takes error, warning or note, not ");
        appendQuoted(options.usageError, level);
        return options;
      }
    } else {
      append(options.usageError, "unrecognized option ");
      appendQuoted(options.usageError, argument);
      return options;
    }
  }
  return options;
}
