#pragma once

#include <string_view>

// The error numbers a run can stop with; each is also the exit status of that stop.
// The operating-system ones keep their DOS numbers so that organisers' scripts
// written against the old tool go on reading the same statuses.
enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosShortRecord = 100,     // a directory record had fewer than its 111 bytes
  kDosShortWrite = 101,      // the disk took fewer bytes than asked
  kDosBadNumber = 106,       // a result-file token is not an integer text
  kDosWriteProtected = 150,  // read-only file system
  kDosNotReady = 152,        // device gone or not there
  kDosGeneralFailure = 162,  // I/O error and every errno without a closer match
  kDosBeyondLimit = 201,     // input beyond one of the fixed tables
};

// The one place where an errno becomes a DOS error number.
int dosErrorFromErrno(int errnoValue);

// What an error number means, in a few words, for messages to people.
std::string_view describeDosError(int errorNumber);
