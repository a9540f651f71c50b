#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/system_error.h"

namespace {

struct CodeCase {
  int code;
  const char* name;
  int expected;
};

constexpr CodeCase kCases[] = {
    {0, "none", 0},
    {2, "file not found", 2},
    {3, "path not found", 3},
    {4, "too many open files", 4},
    {5, "access denied", 5},
    {19, "write-protected", 150},
    {20, "bad unit", 151},
    {21, "not ready", 152},
    {23, "CRC error", 154},
    {31, "general failure", 162},
    {39, "handle disk full", 101},
    {112, "disk full", 101},
    {1295, "quota exceeded", 101},
    {123, "invalid name", 3},
    {161, "bad path name", 3},
    {206, "name too long", 3},
    {267, "not a folder", 3},
    {32, "sharing violation", 5},
    {33, "lock violation", 5},
    {1175, "replaced file not removed", 5},
    {1177, "replacement not moved", 5},
    {8, "not enough memory", 203},
    {14, "out of memory", 203},
    {53, "network path gone", 152},
    {55, "device gone", 152},
    {6, "invalid handle (unlisted)", 162},
    {80, "file exists (unlisted)", 162},
    {1117, "I/O device error (unlisted)", 162},
};

TEST(WindowsSystemErrorTest, MapsEveryCodeToTheDosNumberAndKeepsIt) {
  for (const CodeCase& c : kCases) {
    Error error = systemError(c.code);
    EXPECT_EQ(error.number, c.expected) << c.name;
    EXPECT_EQ(error.systemError, c.code) << c.name;
  }
}

TEST(WindowsSystemErrorTest, SaysACodeInTheSystemsOwnWordsWithoutTheLineEnd) {
  std::string words(describeSystemError(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(words.empty());
  EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos);
  EXPECT_NE(words.back(), '.');
  EXPECT_EQ(std::string(describeSystemError(0x7FFFFF00)), "system error 2147483392");
}

}  // namespace
