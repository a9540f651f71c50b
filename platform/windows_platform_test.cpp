// The Windows platform's own cases, beside the contract every platform keeps
// (platform_contract_test.cpp), in a scratch folder that each test makes its
// working folder, run under Wine by make test. Where Wine is not Windows,
// the platform's functions are driven directly: Wine shows a Linux link as a
// plain file (so a reparse point is told by its attributes), makes no 8.3
// names, cannot generate a Ctrl-Break (so the handler routine is called),
// lets root write a read-only file (so the attribute itself is what refuses
// one), sorts a folder's entries itself (so listings are compared sorted),
// counts no handles, and opens no CON without a console; nor does it start
// a program by a double click, with Explorer its parent and a console of its
// own (a run from a test or a script must never be taken for one).

#include "platform/windows_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "platform/replacement.h"
#include "platform/system_platform.h"
#include "platform/windows_files.h"
#include "test_support/platform_calls.h"
#include "test_support/scratch.h"

namespace fs = std::filesystem;

namespace {

class WindowsPlatformTest : public ::testing::Test {
 protected:
  std::string readAll(const char* path, Error* error) {
    return readThrough(platform_, path, error);
  }

  std::vector<std::string> listed() {
    Error error;
    std::vector<std::string> names = listedThrough(platform_, &error);
    EXPECT_FALSE(failed(error));
    return names;
  }

  ContestAsWorkingFolder scope_;
  WindowsPlatform platform_;
};

TEST_F(WindowsPlatformTest, RefusesADeviceBeforeReadingAndSaysWhenAFolderIsMissing) {
  struct Case {
    const char* path;
    int number;
    Refusal refusal;
  };
  for (const Case& c : {Case{"nowhere/missing.txt", kPathNotFound, kNotRefused},
                        Case{"NUL", kAccessDenied, kIsSpecialFile}}) {
    Error error;
    readAll(c.path, &error);
    EXPECT_EQ(error.number, c.number) << c.path;
    EXPECT_EQ(error.refusal, c.refusal) << c.path;
  }
}

TEST_F(WindowsPlatformTest, TellsWhatAFileIsByItsAttributes) {
  struct Case {
    DWORD attributes;
    Refusal refusal;
  };
  for (const Case& c :
       {Case{FILE_ATTRIBUTE_NORMAL, kNotRefused}, Case{FILE_ATTRIBUTE_ARCHIVE, kNotRefused},
        Case{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, kNotRefused},
        Case{FILE_ATTRIBUTE_DIRECTORY, kIsFolder}, Case{FILE_ATTRIBUTE_DEVICE, kIsSpecialFile},
        Case{FILE_ATTRIBUTE_REPARSE_POINT, kReparsePoint},
        Case{FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, kReparsePoint}}) {
    EXPECT_EQ(refusalOfAttributes(c.attributes), c.refusal) << c.attributes;
  }
}

// A reader that does not share deletion keeps the page from being replaced:
// the old page stays, and neither our temporary file nor a backup is left.
TEST_F(WindowsPlatformTest, APageHeldByAReaderStaysAsItWas) {
  writeFile("index.htm", "old");
  HANDLE reader = CreateFileW(L"index.htm", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  Error error;
  {
    Replacement replacement(platform_);
    ASSERT_FALSE(failed(beginReplacement(replacement, "index.htm", MissingTarget::kCreateEmpty)));
    error = finishReplacement(replacement, "new", 3);
  }
  CloseHandle(reader);
  EXPECT_EQ(error.number, kAccessDenied);
  EXPECT_EQ(readFile("index.htm"), "old");
  EXPECT_EQ(listed(), std::vector<std::string>{"index.htm"});
}

TEST_F(WindowsPlatformTest, SaysWhenTheTargetsFolderIsMissing) {
  ReplaceTarget target;
  Error error = platform_.findReplaceTarget("missing/page.htm", &target);
  EXPECT_EQ(error.number, kPathNotFound);
  EXPECT_EQ(error.part, kAFolder);
}

// Where ReplaceFileW fails halfway, as Windows documents that it can (a
// scanner that holds the new file, say), the files are as it leaves them.
// Wine cannot be made to fail there with the page's name free, so the
// recovery is driven directly on the files each failure leaves.
TEST_F(WindowsPlatformTest, AReplaceThatFailsHalfwayPutsTheOldPageBack) {
  struct Case {
    const char* label;
    DWORD code;
    const char* page;    // at the page's name, or nullptr
    const char* backup;  // at the backup name, or nullptr
    const char* pageAfter;
    bool backupAfter;
  };
  for (const Case& c : {
           Case{"the old page moved aside, the new one not in", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                nullptr, "old", "old", false},
           Case{"the name taken meanwhile, as by INDEX.HTM under Wine",
                ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, "other", "old", "other", true},
           Case{"nothing moved", ERROR_UNABLE_TO_MOVE_REPLACEMENT, "old", nullptr, "old", false},
           Case{"a backup copy made, the old page in place", ERROR_UNABLE_TO_REMOVE_REPLACED, "old",
                "old", "old", false},
       }) {
    SCOPED_TRACE(c.label);
    if (c.page != nullptr) writeFile("index.htm", c.page);
    if (c.backup != nullptr) writeFile("backup.old", c.backup);
    wchar_t to[MAX_PATH];
    wchar_t backup[MAX_PATH];
    ASSERT_GT(GetFullPathNameW(L"index.htm", MAX_PATH, to, nullptr), 0u);
    ASSERT_GT(GetFullPathNameW(L"backup.old", MAX_PATH, backup, nullptr), 0u);
    recoverFromFailedReplace(c.code, to, backup);
    EXPECT_EQ(readFile("index.htm"), c.pageAfter);
    EXPECT_EQ(fs::exists("backup.old"), c.backupAfter);
    if (c.backupAfter) {
      EXPECT_EQ(readFile("backup.old"), "old") << "the old page's only copy";
    }
    fs::remove("index.htm");
    fs::remove("backup.old");
  }
}

// As `scoreboard-directory build -` reads from a pipe whose writer is done:
// what it wrote, then the end of the file, not a failure.
TEST_F(WindowsPlatformTest, StandardInputFromAClosedPipeEndsAsAFileDoes) {
  HANDLE readEnd;
  HANDLE writeEnd;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "ann\tAnn\n", 8, &written, nullptr));
  CloseHandle(writeEnd);
  HANDLE before = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, readEnd);
  std::string all;
  Error error = kSuccess;
  {
    OwnedHandle input(platform_);
    error = input.openStandardInput();
    unsigned char buffer[4];
    for (std::size_t got = 1; !failed(error) && got > 0;) {
      error = platform_.read(input.handle(), buffer, sizeof buffer, &got);
      if (!failed(error)) all.append(reinterpret_cast<char*>(buffer), got);
    }
    if (!failed(error)) error = input.close();
  }
  SetStdHandle(STD_INPUT_HANDLE, before);
  CloseHandle(readEnd);
  EXPECT_FALSE(failed(error)) << error.systemError;
  EXPECT_EQ(all, "ann\tAnn\n");
}

// Wine cannot make a Ctrl-Break, so the handler routine is called as the
// console would call it, on a thread of its own.
TEST_F(WindowsPlatformTest, CtrlCEndsTheRunAtItsNextCallAndCtrlBreakIsNotedForItsEnd) {
  writeFile("A.TXT", "1 0 0\r\n");
  EXPECT_FALSE(platform_.ctrlBreakPressed());
  HANDLE thread = CreateThread(
      nullptr, 0, [](void*) -> DWORD { return onConsoleEvent(CTRL_BREAK_EVENT) ? 0 : 1; }, nullptr,
      0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_TRUE(platform_.ctrlBreakPressed());
  Error error;
  EXPECT_EQ(readAll("A.TXT", &error), "1 0 0\r\n") << "a Ctrl-Break ends nothing";

  Handle file;
  ASSERT_FALSE(failed(platform_.openForReading("A.TXT", &file)));
  EXPECT_TRUE(onConsoleEvent(CTRL_C_EVENT));
  EXPECT_THROW(static_cast<void>(platform_.close(file)), KeyboardBreak);
  // Only a file no other handle holds opens with no sharing at all.
  HANDLE alone = CreateFileW(L"A.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "the file was closed before the break was noticed";
  CloseHandle(alone);
  EXPECT_THROW(static_cast<void>(platform_.openForReading("A.TXT", &file)), KeyboardBreak);
}

TEST_F(WindowsPlatformTest, AClosingConsoleEndsTheRunAsCtrlCDoes) {
  installBreakHandlers();
  HANDLE thread = CreateThread(
      nullptr, 0, [](void*) -> DWORD { return onConsoleEvent(CTRL_CLOSE_EVENT) ? 0 : 1; }, nullptr,
      0, nullptr);
  // Windows ends the process once the handler returns: it waits for the run.
  EXPECT_EQ(WaitForSingleObject(thread, 200), static_cast<DWORD>(WAIT_TIMEOUT));
  Handle file;
  EXPECT_THROW(static_cast<void>(platform_.openForReading("A.TXT", &file)), KeyboardBreak);
  signalRunEnded();
  EXPECT_EQ(WaitForSingleObject(thread, 1000), WAIT_OBJECT_0) << "the handler outlived the run";
  DWORD handled = 1;
  GetExitCodeThread(thread, &handled);
  EXPECT_EQ(handled, 0u);
  CloseHandle(thread);
}

// A run under a test, as under a script or cmd, waits for no key.
TEST(StartedTest, ARunFromAnotherProgramIsNoDoubleClick) { EXPECT_FALSE(startedByDoubleClick()); }

}  // namespace
