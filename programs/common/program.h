#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "base/printable.h"
#include "platform/platform.h"

// What the four programs share: the request for help or the version, a
// wrong command line, the one way they meet a break, and the form of their
// words. (The folder also holds their options' reader, and what scoreboard,
// scoreboard-check and scoreboard-standings share: the command line, the
// fatal stop's line and its words.)

// The status every program ends with after a keyboard break.
constexpr int kExitBreak = 255;

enum class Request { kNone, kHelp, kVersion };

// "--help" or "-h" asks for the usage (on Windows "/?", "/h", "/help" and
// "-?" too, as cmd's own programs take them), "--version" for the version.
Request requestOf(std::string_view argument);

// Prints the usage, followed by where the full documentation is on this
// system, or the version, as GNU programs do: on standard output, the
// version with the copyright and the licence.
void answer(Platform& platform, Request request, std::string_view program, std::string_view usage);

// A wrong command line, as GNU programs say it, on standard error: what is
// wrong, then "Try 'PROGRAM --help' for more information."
void sayWrongCommandLine(Platform& platform, std::string_view program, std::string_view problem);

// What a program started by a double click says in its window instead of
// running: that it is a command-line tool, and where to run it.
void sayCommandLineTool(Platform& platform, std::string_view program);

// Every program's main: its arguments as the system gives them (UTF-16 on
// Windows) to run(); a program started by a double click runs nothing and
// writes nothing, but says so and waits for a key before its window closes.
int runAsStarted(int argc, char** argv, std::string_view program,
                 int (*run)(Platform&, int, const char* const*));

// How a program's work ended: its status, and the last line it has for
// standard output (a fatal stop's), which a Ctrl-Break replaces.
struct Ending {
  int status;
  std::string_view lastLine;
};

// The end of every program: a Ctrl-Break pressed at any time is shown as
// "^C" and ends it with kExitBreak, in place of its last line and status.
int finish(Platform& platform, const Ending& ending);

// What a program's work is doing, for the fatal stop that an allocation it
// cannot get makes there: the phase the stop's line names, what the memory
// was for, in words ("the table of result files"), and the file it was for,
// if any, shown after them as every path is.
struct MemoryUse {
  uint16_t phase;
  std::string_view forWhat;
  std::string_view path = {};
};

// That stop, said as "PROGRAM: error: not enough memory for FOR-WHAT ..."
// and ended with kOutOfMemory and "Runtime error 203 at PPPP:0000.";
// it needs no memory of its own.
Ending stopForMemory(Platform& platform, std::string_view program, const MemoryUse& use);

// Runs work(), which returns an Ending, as every program meets a break and
// the end of its memory: a Ctrl-C that a platform call notices ends it at
// once with kExitBreak, and an allocation that fails with stopForMemory at
// what use says it was doing, each after the owners on the way out released
// what it held, so that every file being replaced keeps its old content.
template <typename Work>
int runProgram(Platform& platform, std::string_view program, const MemoryUse& use, Work work) {
  Ending ending;
  try {
    ending = work();
  } catch (const KeyboardBreak&) {
    return kExitBreak;
  } catch (const std::bad_alloc&) {
    ending = stopForMemory(platform, program, use);
  }
  return finish(platform, ending);
}

// A path in words, as appendPath writes it, with the system's separator
// (apples\ANA.TXT on Windows), however the program or the user wrote it;
// it allocates nothing, for the stop of an allocation that fails.
void appendShownPath(Message& out, std::string_view path);

// The same path as a text of its own, for the help, which names the files
// a program reads and writes as its words name them.
std::string shownPath(std::string_view path);

// Where every message about a place begins, in every program: "FILE:LINE:
// KIND: " (FILE as appendShownPath shows it), the form editors jump to; "PROGRAM: FILE:
// KIND: " for a file without a line, since an editor would read "PROGRAM:
// FILE:LINE:" as a file named "PROGRAM: FILE"; and "PROGRAM: KIND: " for
// the program's work as a whole. KIND is "error", "warning" or "note".
void appendPlace(Message& out, std::string_view program, std::string_view file, int line,
                 std::string_view kind);

// One line of words on standard error: words and a line end.
void sayLine(Platform& platform, const Message& words);

// One message about a place, in appendPlace's form, on standard error.
void sayAbout(Platform& platform, std::string_view program, std::string_view file, int line,
              std::string_view kind, std::string_view what);
