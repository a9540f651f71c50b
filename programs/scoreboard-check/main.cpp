/*
 * Starts runChecker through runAsStarted, giving it the checker's name.
 */
#include "programs/common/program.h"
#include "programs/scoreboard-check/checker.h"

int main(int argc, char** argv) { return runAsStarted(argc, argv, "scoreboard-check", runChecker); }
