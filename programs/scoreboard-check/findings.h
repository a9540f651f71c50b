#pragma once

#include <string_view>

#include "base/printable.h"
#include "platform/platform.h"
#include "programs/common/stop_words.h"

constexpr std::string_view kCheckerName = "scoreboard-check";

// In falling gravity, so that a level fails on itself and everything graver.
enum FindingKind { kErrorFinding, kWarningFinding, kNoteFinding };
constexpr std::string_view kFindingKindNames[] = {"error", "warning", "note"};

// The findings of one check, each said as it is found: on standard output,
// or, while the table is listed there, the errors alone on standard error.
class Findings {
 public:
  Findings(Platform& platform, bool listing, FindingKind failOn)
      : platform_(platform), listing_(listing), failOn_(failOn) {}

  // file as it is, made printable here; an empty one stands for the check as a whole.
  void say(FindingKind kind, std::string_view file, int line, const Message& text);
  // A stop a run would make in phase, in a run's own words (who owns what
  // included), with the number it would stop with.
  void sayStop(Phase phase, const Error& error, StopContext context);

  int errors() const { return counts_[kErrorFinding]; }
  // The check's status (CheckStatus) from what was found.
  int status() const;

 private:
  Platform& platform_;
  bool listing_;
  FindingKind failOn_;
  int counts_[kNoteFinding + 1] = {};
};
