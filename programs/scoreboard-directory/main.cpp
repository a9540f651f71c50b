#include "platform/system_platform.h"
#include "programs/scoreboard-directory/directory_tool.h"

int main(int argc, char** argv) {
  Arguments arguments = systemArguments(argc, argv);
  return runDirectoryTool(systemPlatform(), arguments.count, arguments.values);
}
