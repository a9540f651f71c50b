#pragma once

#include <string_view>

#include "base/error.h"

// The one place where an errno becomes an Error: the number the run stops
// with, and the errno itself for the words shown to people.
Error systemError(int errnoValue);

// What an errno means, in the system's own words.
std::string_view describeSystemError(int errnoValue);
