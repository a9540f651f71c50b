/*
 * Prints each finding as one line and sums them up as a status. sayStop() words a run's stop and
 * passes it to say(), which alone keeps the counts that status() reads.
 */
#include "programs/scoreboard-check/findings.h"

#include "programs/common/program.h"
#include "programs/scoreboard-check/checker.h"

void Findings::say(FindingKind kind, std::string_view file, int line, const Message& text) {
  ++counts_[kind];
  // The finding is already counted here, so leaving it unprinted doesn't change the status.
  if (listing_ && kind != kErrorFinding) return;
  Message out{};
  appendPlace(out, kCheckerName, file, line, kFindingKindNames[kind]);
  append(out, view(text));
  append(out, "\n");
  if (listing_) {
    platform_.writeDiagnostic(view(out));
  } else {
    platform_.writeConsole(view(out));
  }
}

void Findings::sayStop(Phase phase, const Error& error, StopContext context) {
  context.platform = &platform_;
  StopWords words;
  describeStop(words, phase, error, context);
  Message text{};
  append(text, view(words.why));
  append(text, " (a run stops with ");
  appendDigits(text, static_cast<unsigned>(error.number), 3, 10);
  append(text, ")");
  say(kErrorFinding, view(words.file), words.line, text);
}

// An error decides first. With failOn_ at kErrorFinding the loop makes no pass, so warnings and
// notes don't fail the check.
int Findings::status() const {
  if (counts_[kErrorFinding] > 0) return kCheckWouldStop;
  for (int kind = kWarningFinding; kind <= failOn_; ++kind) {
    if (counts_[kind] > 0) return kCheckFailsOn;
  }
  return kCheckPublishes;
}
