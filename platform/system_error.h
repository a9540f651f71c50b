#pragma once

#include <string_view>

#include "base/error.h"
#include "base/printable.h"

// The one place where a system's error code (errno, or a Win32 error) becomes
// an Error: the number the run stops with, and the code itself for the words
// shown to people.
Error systemError(int code);

// What a system error code means, in the system's own words.
std::string_view describeSystemError(int code);

// Why an operation failed, in words: the system's for its errors, the
// tool's for a file it refused ("is a folder"), or the error number.
void appendCause(Message& out, const Error& error);
