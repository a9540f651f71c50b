#pragma once

#include "base/error.h"

// The one place where an errno becomes an Error: the number the run stops
// with, and the errno itself for the words shown to people.
Error systemError(int errnoValue);
