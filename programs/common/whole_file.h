#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

// Which part of reading a whole file failed, for the words.
enum class WholeFileStep { kOpening, kReading, kTooLarge };

// The whole of a small file, a table a person wrote, at path ("-" for
// standard input), read through one buffer. A file of more than most bytes
// is not read to its end: kBeyondLimit, with *step kTooLarge.
Error readWholeFile(Platform& platform, const char* path, std::size_t most, std::string* content,
                    WholeFileStep* step);
