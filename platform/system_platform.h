#pragma once

#include <memory>

#include "platform/platform.h"

// The platform of the system the tools were built for, its break handlers
// installed: each program's main asks for it, and nothing above platform/
// knows which system it is.
Platform& systemPlatform();

// The program's arguments, in UTF-8 as every path and name above the
// platform is.
struct Arguments {
  int count;
  const char* const* values;
};

// main's own on Linux. On Windows, main is given them in the ANSI code page,
// which cannot hold most names (Western Europe's has no 李), so they are read
// again from the command line itself, which is UTF-16.
Arguments systemArguments(int argc, char** argv);

// Whether the program was started on its own, as a double click in
// Explorer starts it: Explorer its parent, and a console made for this
// process alone, which closes with it. Never on Linux, nor for a program
// run from cmd, a script or a scheduled task.
bool startedByDoubleClick();

// Waits until a key is pressed at the console.
void waitForKey();

// A fresh platform of the system, without break handlers, for tests that
// drive whole runs over the real file system.
std::unique_ptr<Platform> makeSystemPlatform();
