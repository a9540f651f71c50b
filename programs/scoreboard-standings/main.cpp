/*
 * Runs runStandings through runAsStarted, whose result becomes the exit status.
 */
#include "programs/common/program.h"
#include "programs/scoreboard-standings/driver.h"

int main(int argc, char** argv) {
  return runAsStarted(argc, argv, "scoreboard-standings", runStandings);
}
