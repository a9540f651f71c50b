#include "platform/replacement.h"

Replacement::~Replacement() { abandonReplacement(*this); }

Error beginReplacement(Replacement& replacement, const char* path, MissingTarget missing) {
  Platform& platform = replacement.platform;
  if (Error error = platform.findReplaceTarget(path, &replacement.target); failed(error))
    return error;
  replacement.state = Replacement::kFound;
  if (!replacement.target.exists && missing == MissingTarget::kCreateEmpty) {
    if (Error error = platform.createTarget(&replacement.target); failed(error)) return error;
  }
  if (Error error = platform.createTemporary(replacement.target, &replacement.temporary);
      failed(error))
    return error;
  replacement.state = Replacement::kOpen;
  return kSuccess;
}

Error finishReplacement(Replacement& replacement, const char* data, std::size_t size) {
  Platform& platform = replacement.platform;
  Handle file = replacement.temporary.file;
  if (Error error = platform.write(file, data, size); failed(error)) return error;
  if (Error error = platform.sync(file); failed(error)) return error;
  if (replacement.target.exists) {
    if (Error error = platform.setMode(file, replacement.target.mode); failed(error)) return error;
  }
  replacement.state = Replacement::kClosed;  // closed even when the close fails
  if (Error error = platform.close(file); failed(error)) return error;
  if (Error error = platform.moveOver(replacement.temporary, replacement.target); failed(error))
    return error;
  replacement.state = Replacement::kRenamed;
  return kSuccess;
}

void abandonReplacement(Replacement& replacement) {
  Platform& platform = replacement.platform;
  switch (replacement.state) {
    case Replacement::kOpen:
      platform.release(replacement.temporary.file);
      [[fallthrough]];
    case Replacement::kClosed:
      platform.removeTemporary(replacement.temporary, replacement.target);
      [[fallthrough]];
    case Replacement::kFound:
    case Replacement::kRenamed:
      platform.release(replacement.target.folder);
      [[fallthrough]];
    case Replacement::kInactive:
      break;
  }
  replacement.state = Replacement::kInactive;
}
