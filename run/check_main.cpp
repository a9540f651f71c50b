#include "platform/posix_platform.h"
#include "run/checker.h"

int main(int argc, char** argv) {
  installBreakHandlers();
  PosixPlatform platform;
  try {
    return runChecker(platform, argc, argv);
  } catch (const KeyboardBreak&) {
    return 255;
  }
}
