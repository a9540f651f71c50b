#include "directory_tool/directory_tool.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) { return runDirectoryTool(systemPlatform(), argc, argv); }
