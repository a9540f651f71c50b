/*
 * Sorts the command line into the checker's own options and the arguments a run would take.
 * Options are consumed by the reader wherever they stand, and the other arguments keep their order
 * in runArguments.
 */
#include "programs/scoreboard-check/options.h"

#include <string_view>

#include "programs/common/option_reader.h"

namespace {

// Only the exact words of kFindingKindNames match; for other text *level is left as it was.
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
  OptionReader reader = startOptions(argc, argv);
  auto level = [&](std::string_view text) { return readLevel(text, &options.failOn); };
  while (nextArgument(reader)) {
    if (!isOption(argumentAt(reader))) {
      options.runArguments.push_back(argv[reader.at]);
    } else if (takeFlag(reader, "--list")) {
      options.listing = true;
    } else if (takeFlag(reader, "--stats")) {
      options.stats = true;
    } else if (!takeValue(reader, "--fail-on", "error, warning or note", level)) {
      // Reached only when none of the three known options took the argument.
      refuseOption(reader);
    }
  }
  // Copied after the loop, since the reader may still change both while arguments are being read.
  options.request = reader.request;
  options.usageError = reader.problem;
  return options;
}
