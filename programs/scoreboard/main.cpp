/*
 * Starts the process by handing its arguments and runScoreboard to runAsStarted.
 */
#include "programs/common/program.h"
#include "programs/scoreboard/driver.h"

int main(int argc, char** argv) { return runAsStarted(argc, argv, "scoreboard", runScoreboard); }
