#include "platform/system_platform.h"
#include "programs/scoreboard-check/checker.h"

int main(int argc, char** argv) {
  Arguments arguments = systemArguments(argc, argv);
  return runChecker(systemPlatform(), arguments.count, arguments.values);
}
