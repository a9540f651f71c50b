#include "directory_tool/directory_tool.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  PosixPlatform platform;
  return runDirectoryTool(platform, argc, argv);
}
