#include "platform/system_platform.h"
#include "programs/scoreboard-standings/driver.h"

int main(int argc, char** argv) {
  Arguments arguments = systemArguments(argc, argv);
  return runStandings(systemPlatform(), arguments.count, arguments.values);
}
