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
