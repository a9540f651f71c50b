#include "programs/common/program.h"

#include <gtest/gtest.h>

#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"

namespace {

// Said in the window a double click opened, which closes with the program.
TEST(ProgramTest, ADoubleClickIsToldWhereToRunTheToolAndNothingIsTouched) {
  FakePlatform platform;
  FaultyPlatform counted(platform);
  sayCommandLineTool(counted, "scoreboard-check");
  EXPECT_EQ(platform.console,
            "scoreboard-check is a command-line tool, and a double click runs nothing.\n"
            "Open a command prompt (cmd) and run it there, in the folder it is to work\n"
            "in, as README.md beside scoreboard-check.exe shows step by step; scoreboard-check /? "
            "shows what\nit takes.\n\nPress any key to close this window.\n");
  EXPECT_EQ(platform.diagnostics, "");
  EXPECT_EQ(counted.calls, 0);
}

}  // namespace
