#include "platform/dos_error.h"

#include <cerrno>

int dosErrorFromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kDosAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosShortWrite;
    case EROFS:
      return kDosWriteProtected;
    case ENXIO:
    case ENODEV:
      return kDosNotReady;
    default:
      return kDosGeneralFailure;
  }
}

std::string_view describeDosError(int errorNumber) {
  switch (errorNumber) {
    case kDosFileNotFound:
      return "file not found";
    case kDosPathNotFound:
      return "path not found";
    case kDosTooManyOpenFiles:
      return "too many open files";
    case kDosAccessDenied:
      return "access denied";
    case kDosShortWrite:
      return "disk full";
    case kDosWriteProtected:
      return "read-only file system";
    case kDosNotReady:
      return "device not ready";
    default:
      return "input/output error";
  }
}
