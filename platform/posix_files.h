#pragma once

#include <sys/stat.h>

#include <string_view>

#include "base/error.h"
#include "platform/platform.h"

// What the POSIX platform's files share.

// The error of the system call that just failed.
Error lastError();

// Copies a name that has no slash; false when it cannot be a name in a folder.
bool takeName(std::string_view text, EntryName* name);

// "/proc/self/fd/N": opening it opens the very file that fd pins, and
// linking it names an unnamed file.
void procPath(int fd, char (&path)[32]);

// Refuses a file that is not a regular one, saying what it is instead.
Error refusalOfType(const struct stat& status);
