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

// A fresh platform of the system, without break handlers, for tests that
// drive whole runs over the real file system.
std::unique_ptr<Platform> makeSystemPlatform();
