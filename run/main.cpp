/*
 * Installs the break handlers, then runs the scoreboard on the POSIX platform.
 */
#include "platform/posix_platform.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  installBreakHandlers();
  PosixPlatform platform;
  return runScoreboard(platform, argc, argv);
}
