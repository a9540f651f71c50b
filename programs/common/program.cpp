/*
 * Gives the programs one way to start, speak and end. runAsStarted stands before a program's run()
 * and finish after its work, where the exit status is settled. Words are gathered in a Message and
 * then handed to the platform: answers go to standard output, errors and warnings to standard
 * error. Messages about a place begin with appendPlace and leave through sayLine.
 */
#include "programs/common/program.h"

#include <algorithm>
#include <string>

#include "platform/system_platform.h"
#include "platform/system_words.h"
#include "programs/common/fatal_stop.h"

// The whole argument has to match. The system's own forms are compared without regard to ASCII
// case, so on Windows "/HELP" works as "/help" does, while "--version" is taken in lower case
// alone.
Request requestOf(std::string_view argument) {
  if (argument == "--help" || argument == "-h") return Request::kHelp;
  for (std::string_view form : kSystemHelpRequests)
    if (equalAsciiCaseAside(argument, form)) return Request::kHelp;
  if (argument == "--version") return Request::kVersion;
  return Request::kNone;
}

namespace {

// Every form the help is asked for in, the system's own among them, so that
// a user who asked by one learns the others.
void appendHelpForms(Message& text) {
  append(text, "\n--help");
  // Each system form goes between "--help" and "or -h"; with no such forms the line begins "--help
  // or -h shows this help".
  for (std::string_view form : kSystemHelpRequests) {
    append(text, ", ");
    append(text, form);
  }
  append(text, " or -h shows this help, and --version the version.\n");
}

}  // namespace

// Whatever is not kHelp gets the version, so a caller has to sort out kNone first.
void answer(Platform& platform, Request request, std::string_view program, std::string_view usage) {
  if (request == Request::kHelp) {
    Message manual{};
    appendHelpForms(manual);
    append(manual, "Full documentation: ");
    append(manual, kManualBefore);
    append(manual, program);
    append(manual, kManualAfter);
    append(manual, ".\n");
    // The usage is written directly, so the Message needs room for the closing lines alone.
    platform.writeConsole(usage);
    platform.writeConsole(view(manual));
    return;
  }
  Message text{};
  append(text, program);
  // SCOREBOARD_VERSION must be a string literal, as it is joined with its neighbours when
  // compiled.
  append(text, " " SCOREBOARD_VERSION
               "\n"
               "Copyright (C) 2026 The scoreboard authors.\n"
               "License MIT: <https://opensource.org/licenses/MIT>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
  platform.writeConsole(view(text));
}

// Just says what is wrong; the exit status is left to the caller.
void sayWrongCommandLine(Platform& platform, std::string_view program, std::string_view problem) {
  Message text{};
  append(text, program);
  append(text, ": ");
  append(text, problem);
  append(text, "\nTry '");
  append(text, program);
  append(text, " --help' for more information.\n");
  platform.writeDiagnostic(view(text));
}

void sayCommandLineTool(Platform& platform, std::string_view program) {
  Message text{};
  append(text, program);
  append(text,
         " is a command-line tool, and a double click runs nothing.\n"
         "Open a command prompt (cmd) and run it there, in the folder it is to work\n"
         "in, as README.md beside ");
  append(text, program);
  append(text, ".exe shows step by step; ");
  append(text, program);
  append(text, " /? shows what\nit takes.\n\nPress any key to close this window.\n");
  platform.writeConsole(view(text));
}

int runAsStarted(int argc, char** argv, std::string_view program,
                 int (*run)(Platform&, int, const char* const*)) {
  // Asked before the arguments are fetched: after a double click run() is not called, and the
  // status is 0. The wait keeps the window open long enough to be read.
  if (startedByDoubleClick()) {
    sayCommandLineTool(systemPlatform(), program);
    waitForKey();
    return 0;
  }
  Arguments arguments = systemArguments(argc, argv);
  return run(systemPlatform(), arguments.count, arguments.values);
}

int finish(Platform& platform, const Ending& ending) {
  // Comes first so that a break also wins over a failure: an ending with kOutOfMemory and its stop
  // line becomes "^C" and 255.
  if (platform.ctrlBreakPressed()) {
    platform.writeConsole("^C\r\n");
    return kExitBreak;
  }
  if (!ending.lastLine.empty()) platform.writeConsole(ending.lastLine);
  return ending.status;
}

void appendShownPath(Message& out, std::string_view path) {
  // appendPath writes a slash only for a slash, and none in an escape.
  std::size_t from = out.length;
  appendPath(out, path);
  std::replace(out.bytes + from, out.bytes + out.length, '/', kPathSeparator);
}

// Returns a std::string, which may allocate, so the words of a memory stop use appendShownPath
// instead.
std::string shownPath(std::string_view path) {
  Message shown{};
  appendShownPath(shown, path);
  return std::string(view(shown));
}

void appendPlace(Message& out, std::string_view program, std::string_view file, int line,
                 std::string_view kind) {
  if (line > 0) {
    appendShownPath(out, file);
    append(out, ":");
    appendNumber(out, line);
  } else {
    append(out, program);
    if (!file.empty()) {
      append(out, ": ");
      appendShownPath(out, file);
    }
  }
  append(out, ": ");
  append(out, kind);
  append(out, ": ");
}

void sayLine(Platform& platform, const Message& words) {
  // Words and line end are joined first, so that the line goes out in one call.
  Message line{};
  append(line, view(words));
  append(line, "\n");
  platform.writeDiagnostic(view(line));
}

void sayAbout(Platform& platform, std::string_view program, std::string_view file, int line,
              std::string_view kind, std::string_view what) {
  Message words{};
  appendPlace(words, program, file, line, kind);
  append(words, what);
  sayLine(platform, words);
}

Ending stopForMemory(Platform& platform, std::string_view program, const MemoryUse& use) {
  Message words{};
  appendPlace(words, program, {}, 0, "error");
  append(words, "not enough memory for ");
  append(words, use.forWhat);
  if (!use.path.empty()) {
    append(words, ", ");
    appendShownPath(words, use.path);
  }
  append(words,
         " (is the memory of the process limited, by ulimit -v or -d, or a unit's LimitAS= or "
         "LimitDATA=?)");
  sayLine(platform, words);
  // Static because the Ending returned holds a view of it, which finish reads after this function
  // has returned. A later call writes over it.
  static FatalStopLine line;
  line = formatFatalStopLine({kOutOfMemory, use.phase, 0});
  return {kOutOfMemory, view(line)};
}
