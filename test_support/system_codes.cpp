/*
 * Translates an errno value into the number the running system uses for that error, so a test can
 * state one expectation for both systems; elsewhere than on Windows it is errno itself.
 */
#include "test_support/system_codes.h"

#include <cerrno>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int systemCode(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EIO:
      return ERROR_GEN_FAILURE;
    default:
      // Values without a case pass through unchanged, 0 included.
      return errnoValue;
  }
}
#else
int systemCode(int errnoValue) { return errnoValue; }
#endif
