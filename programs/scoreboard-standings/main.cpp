#include "platform/system_platform.h"
#include "programs/scoreboard-standings/driver.h"

int main(int argc, char** argv) { return runStandings(systemPlatform(), argc, argv); }
