/*
 * Passes the process's arguments to runDirectoryTool through runAsStarted and returns the status.
 */
#include "programs/common/program.h"
#include "programs/scoreboard-directory/directory_tool.h"

int main(int argc, char** argv) {
  return runAsStarted(argc, argv, "scoreboard-directory", runDirectoryTool);
}
