/*
 * Words a fatal stop for a reader, appending to the caller's message the file concerned, what went
 * wrong and, where it helps, what a run would have accepted. The phase picks one of three
 * describers; each tests the error number, the refusal or the recorded place in a fixed order,
 * since one error number can mean different things.
 */
#include "run/stop_words.h"

#include "directory/directory.h"
#include "platform/system_error.h"
#include "report/page.h"

namespace {

// Why the tool itself would not use a file, and what it wanted instead.
void appendRefusal(Message& out, const Error& error, std::string_view wanted) {
  appendCause(out, error);
  if (error.refusal == kIsDirectory || error.refusal == kIsSpecialFile) {
    append(out, ", not ");
    append(out, wanted);
  } else if (error.refusal == kNoWriteBit) {
    append(out, ", so a run leaves it alone");
  } else {
    // Every other refusal lands here, so a new kind needs a branch of its own.
    append(out, ", so a run does not follow it");
  }
}

void describeDirectoryStop(Message& out, const Error& error) {
  append(out, kDirectoryPath);
  append(out, ": ");
  if (error.number == kShortRecord) {
    append(out, "record ");
    appendNumber(out, error.position);
    append(out, " is cut short: the file must be whole records of 111 bytes");
  } else if (error.number == kBeyondLimit) {
    append(out, "record ");
    appendNumber(out, error.position);
    append(out, " is one too many: a run reads at most 100 participants' records");
  } else if (error.position != 0) {
    append(out, "cannot read record ");
    appendNumber(out, error.position);
    append(out, ": ");
    appendCause(out, error);
  } else {
    // Position 0 means the failure belongs to no single record.
    append(out, "cannot read the participant directory: ");
    appendCause(out, error);
  }
}

void describePageStop(Message& out, const Error& error, const Replacement& page) {
  append(out, kPagePath);
  append(out, ": ");
  // A refusal explains itself whichever step met it, so it goes before the step.
  if (error.refusal != kNotRefused) {
    appendRefusal(out, error, "a page a run can replace");
    return;
  }
  switch (page.step) {
    case Replacement::kFinding:
      append(out, "cannot check the page: ");
      break;
    case Replacement::kCreatingTarget:
      append(out, "cannot create the page in the working directory: ");
      break;
    case Replacement::kCreatingTemporary:
      append(out,
             "cannot create the new page in the page's folder, where it is written before it "
             "replaces the old one: ");
      break;
    // Comes after the rename, so the message must not say that the old page stays.
    case Replacement::kFlushingFolder:
      append(out, "the new page is in place, but its folder could not be flushed to disk: ");
      appendCause(out, error);
      return;
    default:
      append(out, "cannot write the new page, so the old one stays: ");
      break;
  }
  appendCause(out, error);
}

void appendParticipant(Message& out, int position) {
  append(out, " (result file ");
  appendNumber(out, position);
  append(out, " in the order the directory lists them)");
}

// Indexed by ResultPlace::which, so the order matters and which must be 0 to 2.
constexpr std::string_view kNumberNames[] = {"status", "value", "reason code"};

void describeBadToken(Message& out, const Error& error, const ResultPlace& place) {
  append(out, "line ");
  appendNumber(out, place.line);
  append(out, ", test ");
  appendNumber(out, place.test);
  append(out, ": the ");
  append(out, kNumberNames[place.which]);
  append(out, " ");
  appendQuoted(out, std::string_view(place.token, place.tokenLength));
  // The caller passes only kBadNumber or kBeyondLimit, so the second wording stands for the
  // latter.
  append(out, error.number == kBadNumber ? " is not an integer" : " lies beyond -32768 to 32767");
}

void describeScanStop(Message& out, const Error& error, const StopContext& context) {
  const ScanPlace& scan = context.scan;
  // Without an entry name the folder itself is reported, as there is no file to name.
  if (scan.entry.length == 0) {
    append(out, "the working directory: cannot read it: ");
    appendCause(out, error);
    return;
  }
  appendPrintable(out, std::string_view(scan.entry.bytes, scan.entry.length));
  append(out, ": ");
  // kBeyondLimit has three meanings here, told apart in order: a position above the participant
  // limit, no test reached yet, which means too many tests asked for, and otherwise a number
  // outside 16 bits.
  if (error.number == kBeyondLimit && error.position > kMaxParticipants) {
    append(out, "a 101st result file: a run reads at most 100");
    return;
  }
  if (error.number == kBeyondLimit && scan.inFile.test == 0) {
    appendNumber(out, context.settings.testCount);
    append(out, " tests asked for, a run reads at most 20");
    return;
  }
  if (error.number == kBadNumber || error.number == kBeyondLimit) {
    describeBadToken(out, error, scan.inFile);
  } else if (error.refusal != kNotRefused) {
    appendRefusal(out, error, "a result file");
  } else {
    append(out, "cannot read it: ");
    appendCause(out, error);
  }
  appendParticipant(out, error.position);
}

}  // namespace

// Only the page phases use context.page, and only the scan uses context.scan and context.settings.
// A phase outside these four appends nothing.
void describeStop(Message& out, Phase phase, const Error& error, const StopContext& context) {
  switch (phase) {
    case kPhaseDirectoryLoad:
      describeDirectoryStop(out, error);
      return;
    case kPhasePageCreation:
    case kPhasePageWriting:
      describePageStop(out, error, context.page);
      return;
    case kPhaseResultScan:
      describeScanStop(out, error, context);
      return;
  }
}
