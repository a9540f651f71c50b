#pragma once

#include <memory>

#include "platform/platform.h"

// The platform of the system the tools were built for, its break handlers
// installed: each program's main asks for it, and nothing above platform/
// knows which system it is.
Platform& systemPlatform();

// A fresh platform of the system, without break handlers, for tests that
// drive whole runs over the real file system.
std::unique_ptr<Platform> makeSystemPlatform();
