#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "programs/scoreboard-check/findings.h"
#include "results/scan.h"
#include "results/settings.h"

// Listens to the scan, and says what it meets in the file being read.
class ScanListener : public ScanObserver {
 public:
  ScanListener(Findings& findings, const Settings& settings)
      : findings_(findings), settings_(settings) {}

  void fileStarted(int position, const EntryName& name) override;
  void fileFailed(int, const Error& error, const ScanPlace& place) override;
  void badNumber(const Error& error, const ResultPlace& place) override;
  void firstBytes(std::string_view bytes) override;
  void blankLines(int test, int firstLine, int count) override;
  void shortLine(int test, int line, int numbers, TestNumber taken, int nextLine) override;
  void dataEnded(int test, int line) override;
  void testRead(int test, int codeLine, const TestResult& result) override;
  void moreTests(int line) override;

 private:
  // The whole name of the file being read.
  std::string_view file() const { return {file_.bytes, file_.length}; }
  void warn(int line, const Message& text);
  void sayStop(const Error& error, const ScanPlace& place);
  void checkEncoding(std::string_view bytes);

  Findings& findings_;
  const Settings& settings_;
  EntryName file_{};
  ScanPlace place_{};
  int position_ = 0;
  bool dataEndSaid_ = false;
  bool utf16_ = false;      // the file being read is UTF-16
  bool utf16Said_ = false;  // and its stop was said
};
