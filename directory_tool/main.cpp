#include "directory_tool/directory_tool.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  Arguments arguments = systemArguments(argc, argv);
  return runDirectoryTool(systemPlatform(), arguments.count, arguments.values);
}
