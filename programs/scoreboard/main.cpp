#include "platform/system_platform.h"
#include "programs/scoreboard/driver.h"

int main(int argc, char** argv) {
  Arguments arguments = systemArguments(argc, argv);
  return runScoreboard(systemPlatform(), arguments.count, arguments.values);
}
