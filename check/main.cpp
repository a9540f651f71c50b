#include "check/checker.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) { return runChecker(systemPlatform(), argc, argv); }
