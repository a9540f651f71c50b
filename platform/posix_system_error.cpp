#include <cerrno>
#include <cstring>

#include "platform/system_error.h"

namespace {

int errorNumberOf(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return kNoError;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kShortWrite;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
      return kNotReady;
    case ENOMEM:
      return kOutOfMemory;
    default:
      return kGeneralFailure;
  }
}

}  // namespace

Error systemError(int errnoValue) {
  return {errorNumberOf(errnoValue), errnoValue, 0, kNotRefused, kTheFile};
}

std::string_view describeSystemError(int errnoValue) {
  // The C library's own words, untranslated, so that they read the same
  // wherever the tool runs and cost no catalogue lookup.
  const char* text = ::strerrordesc_np(errnoValue);
  return text != nullptr ? text : "unknown system error";
}
