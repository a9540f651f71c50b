#include "check/findings.h"

#include "check/checker.h"
#include "program/program.h"

void Findings::say(FindingKind kind, std::string_view file, int line, const Message& text) {
  ++counts_[kind];
  if (listing_ && kind != kErrorFinding) return;
  Message out{};
  if (line > 0) {
    appendPlace(out, kCheckerName, file, line, kFindingKindNames[kind]);
  } else {
    if (file.empty()) {
      append(out, kCheckerName);
    } else {
      appendPath(out, file);
    }
    append(out, ": ");
    append(out, kFindingKindNames[kind]);
    append(out, ": ");
  }
  append(out, view(text));
  append(out, "\n");
  if (listing_) {
    platform_.writeDiagnostic(view(out));
  } else {
    platform_.writeConsole(view(out));
  }
}

void Findings::sayStop(const StopWords& words, int errorNumber) {
  Message text{};
  append(text, view(words.why));
  append(text, " (a run stops with ");
  appendDigits(text, static_cast<unsigned>(errorNumber), 3, 10);
  append(text, ")");
  say(kErrorFinding, view(words.file), words.line, text);
}

int Findings::status() const {
  if (counts_[kErrorFinding] > 0) return kCheckWouldStop;
  for (int kind = kWarningFinding; kind <= failOn_; ++kind) {
    if (counts_[kind] > 0) return kCheckFailsOn;
  }
  return kCheckPublishes;
}
