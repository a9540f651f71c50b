#include <gtest/gtest.h>

#include <cerrno>

#include "platform/system_error.h"

namespace {

struct ErrnoCase {
  int errnoValue;
  const char* name;
  int expected;
};

constexpr ErrnoCase kCases[] = {
    {0, "none", 0},
    {ENOENT, "ENOENT", 2},
    {ENOTDIR, "ENOTDIR", 3},
    {ENAMETOOLONG, "ENAMETOOLONG", 3},
    {ELOOP, "ELOOP", 3},
    {EMFILE, "EMFILE", 4},
    {ENFILE, "ENFILE", 4},
    {EACCES, "EACCES", 5},
    {EPERM, "EPERM", 5},
    {EISDIR, "EISDIR", 5},
    {ETXTBSY, "ETXTBSY", 5},
    {ENOSPC, "ENOSPC", 101},
    {EDQUOT, "EDQUOT", 101},
    {EFBIG, "EFBIG", 101},
    {EROFS, "EROFS", 150},
    {ENXIO, "ENXIO", 152},
    {ENODEV, "ENODEV", 152},
    {ENOMEM, "ENOMEM", 203},
    {EIO, "EIO", 162},
    {EBADF, "EBADF (unlisted)", 162},
    {EOVERFLOW, "EOVERFLOW (unlisted)", 162},
};

TEST(SystemErrorTest, MapsEveryErrnoToAnErrorNumberAndKeepsIt) {
  for (const ErrnoCase& c : kCases) {
    Error error = systemError(c.errnoValue);
    EXPECT_EQ(error.number, c.expected) << c.name;
    EXPECT_EQ(error.systemError, c.errnoValue) << c.name;
  }
}

}  // namespace
