// What every program answers before it reads or writes anything: the help
// in each form this system takes, the version, and a wrong command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "programs/scoreboard-check/checker.h"
#include "programs/scoreboard-directory/directory_tool.h"
#include "programs/scoreboard-standings/driver.h"
#include "programs/scoreboard/driver.h"
#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"

namespace {

struct Program {
  const char* name;
  int (*run)(Platform&, int, const char* const*);
  std::vector<std::string> wrong;  // a command line it refuses
  int wrongStatus;
};

const Program kPrograms[] = {
    {"scoreboard", runScoreboard, {"12", "six", "5", "10"}, 1},
    {"scoreboard-check", runChecker, {"--lsit"}, 2},
    {"scoreboard-directory", runDirectoryTool, {"build", "--allow-duplicate", "a", "b"}, 2},
    {"scoreboard-standings", runStandings, {"--award=1,1,1"}, 1},
};

// Each program's outcome of one command line, and how many platform calls it made.
struct Outcome {
  int status;
  int calls;
  std::string console;
  std::string diagnostics;
  bool pageKept;
};

Outcome run(const Program& program, const std::vector<std::string>& arguments) {
  FakePlatform platform;
  platform.addFile("index.htm", "the page from before");
  FaultyPlatform counted(platform);
  counted.quiet = true;
  std::vector<const char*> argv = {program.name};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  int status = program.run(counted, static_cast<int>(argv.size()), argv.data());
  bool kept = platform.find("index.htm")->content == "the page from before";
  return {status, counted.calls, counted.console, counted.diagnostics, kept};
}

// The help's forms on this system: cmd's too on Windows, in any letter case.
#ifdef _WIN32
const char* const kHelpForms[] = {"--help", "-h", "/?", "/h", "/help", "-?", "/H", "/Help"};
const char* const kNotHelp[] = {"-help", "--Help", "/hel", "-H"};
// Where the help says every form it is asked for in.
const std::string kFormsLine =
    "\n--help, /?, /h, /help, -? or -h shows this help, and --version the version.\n";
#else
const char* const kHelpForms[] = {"--help", "-h"};
const char* const kNotHelp[] = {"-help", "--Help", "/?", "/h", "/help", "-?"};
const std::string kFormsLine = "\n--help or -h shows this help, and --version the version.\n";
#endif

TEST(FrontDoorTest, EveryHelpFormIsTheHelpAndTouchesNothing) {
  for (const Program& program : kPrograms) {
    for (const char* form : kHelpForms) {
      Outcome outcome = run(program, {form});
      EXPECT_EQ(outcome.status, 0) << program.name << " " << form;
      EXPECT_EQ(outcome.calls, 0) << program.name << " " << form;
      EXPECT_TRUE(outcome.pageKept) << program.name << " " << form;
      EXPECT_EQ(outcome.console.rfind("Usage: " + std::string(program.name) + " ", 0), 0u)
          << program.name << " " << form;
      EXPECT_NE(outcome.console.find(kFormsLine), std::string::npos) << outcome.console;
      EXPECT_EQ(outcome.diagnostics, "") << program.name << " " << form;
    }
    Outcome version = run(program, {"--version"});
    EXPECT_EQ(version.status, 0) << program.name;
    EXPECT_EQ(version.calls, 0) << program.name;
    EXPECT_EQ(version.console.rfind(std::string(program.name) + " " SCOREBOARD_VERSION "\n", 0), 0u)
        << version.console;
  }
}

// Each help names the files its program reads and writes as the words name
// them, with the system's separator: a slash in it is a path's, and on
// Windows no path shows one.
#ifdef _WIN32
#define SEPARATOR "\\"
#else
#define SEPARATOR "/"
#endif
TEST(FrontDoorTest, EveryHelpNamesItsPathsWithTheSystemsSeparator) {
  const std::vector<std::string> kPaths[] = {
      {".." SEPARATOR "db.dat"},
      {".." SEPARATOR "db.dat"},
      {".." SEPARATOR "db.dat"},
      {"FOLDER" SEPARATOR "NAME.TXT", "FOLDER" SEPARATOR "index.htm"},
  };
  static_assert(std::size(kPaths) == std::size(kPrograms));
  for (std::size_t i = 0; i < std::size(kPrograms); ++i) {
    std::string help = run(kPrograms[i], {"--help"}).console;
    help.erase(help.find(kFormsLine), kFormsLine.size());  // the help's own forms, no paths
    std::size_t slashes = 0;
    for (const std::string& path : kPaths[i]) {
      EXPECT_NE(help.find(path), std::string::npos) << kPrograms[i].name << ": " << path;
      slashes += static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
    }
    EXPECT_EQ(static_cast<std::size_t>(std::count(help.begin(), help.end(), '/')), slashes) << help;
  }
}
#undef SEPARATOR

TEST(FrontDoorTest, OtherFormsAreNoRequest) {
  for (const Program& program : kPrograms) {
    for (const char* form : kNotHelp) {
      Outcome outcome = run(program, {form});
      EXPECT_EQ(outcome.console.find("Usage: "), std::string::npos) << program.name << " " << form;
    }
  }
}

TEST(FrontDoorTest, AWrongCommandLineSaysWhereTheHelpIsAndTouchesNothing) {
  for (const Program& program : kPrograms) {
    Outcome outcome = run(program, program.wrong);
    EXPECT_EQ(outcome.status, program.wrongStatus) << program.name;
    EXPECT_EQ(outcome.calls, 0) << program.name;
    EXPECT_TRUE(outcome.pageKept) << program.name;
    EXPECT_EQ(outcome.console, "") << program.name;
    const std::string tryLine =
        "\nTry '" + std::string(program.name) + " --help' for more information.\n";
    EXPECT_TRUE(outcome.diagnostics.ends_with(tryLine)) << outcome.diagnostics;
    EXPECT_EQ(outcome.diagnostics.rfind(std::string(program.name) + ": ", 0), 0u)
        << outcome.diagnostics;
  }
}

}  // namespace
