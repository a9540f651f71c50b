/*
 * Checks two texts a user meets, the one for a double click and the start of a message about a
 * place, by comparing them whole.
 */
#include "programs/common/program.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"

namespace {

// Said in the window a double click opened, which closes with the program.
TEST(ProgramTest, ADoubleClickIsToldWhereToRunTheToolAndNothingIsTouched) {
  FakePlatform platform;
  // Passes the text on to platform while counting calls. A count of 0 shows that writing to the
  // console is not counted, and that nothing which is counted was done.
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

// A path in any words has the system's separator, however it was written.
TEST(ProgramTest, APlaceIsNamedWithTheSystemsSeparator) {
#ifdef _WIN32
  const char* const slashShown = "day 2\\typo.txt";
#else
  const char* const slashShown = "day 2/typo.txt";
#endif
  struct Case {
    const char* written;
    std::string shown;
  };
  // The path written with a backslash is expected unchanged on every system, because only slashes
  // are replaced.
  for (const Case& c :
       {Case{"day 2/typo.txt", slashShown}, Case{"day 2\\typo.txt", "day 2\\typo.txt"}}) {
    Message at{};
    appendPlace(at, "scoreboard-standings", c.written, 2, "error");
    EXPECT_EQ(std::string(view(at)), c.shown + ":2: error: ") << c.written;
    Message whole{};
    appendPlace(whole, "scoreboard-standings", c.written, 0, "note");
    EXPECT_EQ(std::string(view(whole)), "scoreboard-standings: " + c.shown + ": note: ")
        << c.written;
  }
}

}  // namespace
