#include "platform/system_platform.h"
#include "scoreboard/driver.h"

int main(int argc, char** argv) { return runScoreboard(systemPlatform(), argc, argv); }
