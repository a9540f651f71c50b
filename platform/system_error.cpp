#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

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
    default:
      return kGeneralFailure;
  }
}

}  // namespace

Error systemError(int errnoValue) {
  return {errorNumberOf(errnoValue), errnoValue, 0, kNotRefused};
}

std::string_view describeSystemError(int errnoValue) {
  // The C library's own words, untranslated, so that they read the same
  // wherever the tool runs and cost no catalogue lookup.
  const char* text = ::strerrordesc_np(errnoValue);
  return text != nullptr ? text : "unknown system error";
}

void appendCause(Message& out, const Error& error) {
  switch (error.refusal) {
    case kIsDirectory:
      append(out, "is a directory");
      return;
    case kIsSpecialFile:
      append(out, "is a FIFO, socket or device");
      return;
    case kNoWriteBit:
      append(out, "has no write permission bit");
      return;
    case kForeignLink:
      append(out, "is a symbolic link that neither you nor the owner of the file it leads to made");
      return;
    case kNotRefused:
      break;
  }
  if (error.systemError != 0) {
    append(out, describeSystemError(error.systemError));
  } else if (error.number == kShortWrite) {
    append(out, "the disk took fewer bytes than were written");
  } else {
    append(out, "error ");
    appendNumber(out, error.number);
  }
}
