#pragma once

#include <cstdint>

// The numbers a run can stop with; each is also the exit status of that stop.
// The ones for the operating system's refusals keep the numbers of the DOS
// tool this one replaces, so that organisers' scripts go on reading the same
// statuses.
enum ErrorNumber : int {
  kNoError = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kShortRecord = 100,     // a directory record had fewer than its 111 bytes
  kShortWrite = 101,      // the disk took fewer bytes than asked
  kBadNumber = 106,       // a result-file token is not an integer text
  kWriteProtected = 150,  // read-only file system
  kNotReady = 152,        // device gone or not there
  kGeneralFailure = 162,  // I/O error and every errno without a closer match
  kBeyondLimit = 201,     // input beyond one of the fixed tables
  kOutOfMemory = 203,     // memory for a table or a page refused, the old tool's heap overflow
};

// Why the tool itself refused a file that the system would have let it use.
enum Refusal : uint8_t {
  kNotRefused,
  kIsFolder,
  kIsSpecialFile,       // a FIFO, socket or device
  kNoWriteBit,          // refused on its mode, as root could otherwise write it
  kForeignLink,         // a symbolic link neither the user nor the file's owner made
  kLinkOfManyNames,     // a symbolic link with more than one name, which nobody vouches for
  kForeignHardLink,     // a file of several names in a folder others than its owner may write
  kLinkInOthersFolder,  // a symbolic link in a folder others than its owner may write
  kReparsePoint,        // a link or junction on Windows, which the tool never follows
};

// Which part of a path an operating-system error was about: the words name
// the folder when it is the folder that failed, not the file in it.
enum FailedPart : uint8_t {
  kTheFile,
  kAFolder,           // a folder on the way to the file
  kTheWorkingFolder,  // the folder the file is in is the working folder
};

// What every operation returns, through every layer. The platform fills in
// number and systemError, or refusal; the subsystem that was working adds
// the position it was handling; the driver adds the phase when it makes the
// fatal stop.
struct [[nodiscard]] Error {
  int number;         // kNoError when the operation succeeded
  int systemError;    // the errno behind number; 0 when the tool itself found the fault
  uint16_t position;  // 1-based participant or directory record, 0 for none
  Refusal refusal;
  FailedPart part;
};

constexpr Error kSuccess = {kNoError, 0, 0, kNotRefused, kTheFile};

constexpr bool failed(const Error& error) { return error.number != kNoError; }

// A fault the tool found in its input, with no system error behind it.
constexpr Error inputError(int number) { return {number, 0, 0, kNotRefused, kTheFile}; }

// A file the tool will not use; always access denied, as the old tool said.
constexpr Error refused(Refusal why) { return {kAccessDenied, 0, 0, why, kTheFile}; }

constexpr Error inPart(Error error, FailedPart part) {
  error.part = part;
  return error;
}

constexpr Error atPosition(Error error, int position) {
  error.position = static_cast<uint16_t>(position);
  return error;
}
