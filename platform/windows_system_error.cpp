#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

#include "platform/system_error.h"

namespace {

// Quota's code, which mingw-w64's winerror.h lacks.
constexpr int kDiskQuotaExceeded = 1295;

// Win32 codes below 89 are the DOS extended error numbers themselves, so
// the ones the old tool stopped with pass unchanged.
int errorNumberOf(int code) {
  switch (code) {
    case ERROR_SUCCESS:
      return kNoError;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
      return code;
    // DOS's open answered a sharing or lock violation with 5, access denied,
    // keeping 32 and 33 for the extended error, as Linux answers a busy file;
    // so do the failures of ReplaceFileW that a reader holding the page makes.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return kAccessDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kDiskQuotaExceeded:
      return kShortWrite;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return kPathNotFound;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return kOutOfMemory;
    // The network path gone, as a drive that is not ready.
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
      return kNotReady;
    default:
      break;
  }
  // The critical errors, write-protected (19) to general failure (31): 150
  // plus the code the old system's critical-error handler was given.
  if (code >= ERROR_WRITE_PROTECT && code <= ERROR_GEN_FAILURE)
    return kWriteProtected + (code - ERROR_WRITE_PROTECT);
  return kGeneralFailure;
}

// Said when the system has no words of its own for a code.
const char* englishWords(int code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified";
    case ERROR_PATH_NOT_FOUND:
      return "The system cannot find the path specified";
    case ERROR_ACCESS_DENIED:
      return "Access is denied";
    case ERROR_SHARING_VIOLATION:
      return "The file is being used by another process";
    case ERROR_DISK_FULL:
      return "There is not enough space on the disk";
    case ERROR_WRITE_PROTECT:
      return "The media is write protected";
    case ERROR_NOT_READY:
      return "The device is not ready";
    default:
      return nullptr;
  }
}

}  // namespace

Error systemError(int code) { return {errorNumberOf(code), code, 0, kNotRefused, kTheFile}; }

std::string_view describeSystemError(int code) {
  // One stop or finding is said at a time, so one buffer serves them all.
  static char words[512];
  wchar_t wide[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                wide, sizeof wide / sizeof wide[0], nullptr);
  // The system's sentence ends in a full stop and a line end; ours go on.
  while (length > 0 && (wide[length - 1] == L'\r' || wide[length - 1] == L'\n' ||
                        wide[length - 1] == L' ' || wide[length - 1] == L'.'))
    --length;
  int bytes = length == 0 ? 0
                          : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), words,
                                                sizeof words, nullptr, nullptr);
  if (bytes > 0) return std::string_view(words, static_cast<std::size_t>(bytes));
  if (const char* english = englishWords(code)) return english;
  int written = std::snprintf(words, sizeof words, "system error %d", code);
  return std::string_view(words, written > 0 ? static_cast<std::size_t>(written) : 0);
}
