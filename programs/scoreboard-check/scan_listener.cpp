/*
 * Turns the scan's callbacks into findings about the file being read. fileStarted() must come
 * before the others for a file, because it stores the name they report and clears the flags of the
 * file before. Warnings go through warn() and stops through sayStop(), and both consult the UTF-16
 * flags that checkEncoding() and sayStop() set, so one badly encoded file doesn't bring a flood of
 * findings.
 */
#include "programs/scoreboard-check/scan_listener.h"

#include "platform/replacement.h"
#include "programs/common/stop_words.h"
#include "report/page.h"

// Flags left over from the previous file would silence this one's findings, so all three are reset
// here.
void ScanListener::fileStarted(int position, const EntryName& name) {
  file_ = name;
  place_.entry = name;
  position_ = position;
  dataEndSaid_ = false;
  utf16_ = false;
  utf16Said_ = false;
}

void ScanListener::fileFailed(int, const Error& error, const ScanPlace& place) {
  sayStop(error, place);
}

// The scan gives only the place within the file here, so it is joined to the entry kept by
// fileStarted(), and the position is added to the error.
void ScanListener::badNumber(const Error& error, const ResultPlace& place) {
  place_.inFile = place;
  sayStop(atPosition(error, position_), place_);
}

void ScanListener::firstBytes(std::string_view bytes) { checkEncoding(bytes); }

void ScanListener::blankLines(int test, int firstLine, int count) {
  Message text{};
  appendNumber(text, count);
  append(text, count == 1 ? " blank line" : " blank lines");
  append(text, " among the tests, before test ");
  appendNumber(text, test);
  append(text, "; a run passes over them");
  warn(firstLine, text);
}

void ScanListener::shortLine(int test, int line, int numbers, TestNumber taken, int nextLine) {
  Message text{};
  appendNumber(text, numbers);
  append(text, numbers == 1 ? " number on the line; test " : " numbers on the line; test ");
  appendNumber(text, test);
  if (nextLine == 0) {
    append(text, "'s ");
    append(text, kTestNumberNames[taken]);
    append(text, " reads as 0, as the data ends");
  } else {
    append(text, " takes its ");
    append(text, kTestNumberNames[taken]);
    append(text, " from line ");
    appendNumber(text, nextLine);
  }
  warn(line, text);
}

void ScanListener::dataEnded(int test, int line) {
  // Said once per file, for the first test that lacks data; later calls are dropped until the next
  // fileStarted().
  if (dataEndSaid_) return;
  dataEndSaid_ = true;
  Message text{};
  append(text, "the data ends before test ");
  appendNumber(text, test);
  append(text, " of ");
  appendNumber(text, settings_.testCount);
  append(text, "; the tests after it count as not passed (are the arguments right?)");
  warn(line, text);
}

void ScanListener::testRead(int test, int codeLine, const TestResult& result) {
  // A status of 1 needs no reason letter, so its code isn't looked at. For other tests, '?' from
  // markLetter() is the sign that the code has no letter.
  if (result.status == 1 || markLetter(result) != '?') return;
  Message text{};
  append(text, "test ");
  appendNumber(text, test);
  append(text, ": the reason code ");
  appendNumber(text, result.code);
  append(text, " has no letter in the legend (-1 T, 0 F, 1 O), so the page shows '?'");
  warn(codeLine, text);
}

void ScanListener::moreTests(int line) {
  Message text{};
  // With a testCount of 0 or less no test is read at all, so "more tests than" would mislead and
  // the other wording is used.
  if (settings_.testCount > 0) {
    append(text, "more tests than the ");
    appendNumber(text, settings_.testCount);
    append(text, " a run reads; from this line on they count for nothing");
  } else {
    append(text, "a test, but a run reads none (TESTS is ");
    appendNumber(text, settings_.testCount);
    append(text, "), so every test counts for nothing");
  }
  append(text, " (are the arguments right?)");
  warn(line, text);
}

// A UTF-16 file is said once, as its first number stops a run: what read
// byte by byte follows (NULs, and a blank line after every line) is no
// finding of its own.
void ScanListener::warn(int line, const Message& text) {
  if (!utf16_) findings_.say(kWarningFinding, file(), line, text);
}

void ScanListener::sayStop(const Error& error, const ScanPlace& place) {
  // utf16Said_ becomes true only if utf16_ is, so a UTF-16 file has its first stop said and the
  // rest dropped, while other files have every stop said.
  if (utf16Said_) return;
  utf16Said_ = utf16_;
  findings_.sayStop(kPhaseResultScan, error, {settings_, place, Replacement::kFinding});
}

// A byte-order mark or UTF-16 makes the first number unreadable, and NUL
// bytes split numbers, though a run reads on. A UTF-16 file that a run
// reads tests of is said by its stop.
void ScanListener::checkEncoding(std::string_view bytes) {
  Message text{};
  if (bytes.starts_with(kByteOrderMark)) {
    append(text, "starts with a UTF-8 byte-order mark, which a run reads as part of a number");
  } else if (startsAsUtf16(bytes)) {
    // Set before the return, so that warn() is silent for the rest of the file. With no tests to
    // read, no number can bring the stop, so the encoding is said here instead.
    utf16_ = true;
    if (settings_.testCount > 0) return;
    append(text, kUtf16ResultFileWords);
  } else if (bytes.find('\0') != std::string_view::npos) {
    append(text, "holds NUL bytes, which a run takes for spaces (UTF-16 without a mark?)");
  } else {
    return;
  }
  // Goes to findings_ directly, because warn() would drop the UTF-16 text now that utf16_ is set.
  findings_.say(kWarningFinding, file(), 0, text);
}
