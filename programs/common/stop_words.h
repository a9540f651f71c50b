#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/printable.h"
#include "directory/directory.h"
#include "platform/replacement.h"
#include "platform/replacement_set.h"
#include "programs/common/fatal_stop.h"
#include "report/page.h"
#include "results/scan.h"
#include "results/settings.h"

// What a run that found no result file says, so that a run in the wrong
// folder does not publish an empty table in silence.
constexpr std::string_view kNoResultFileWords =
    "no result file (NAME.TXT) in the working folder, so the page lists nobody; is this the "
    "results folder?";

// What a result file saved as UTF-16 is, and what to do: every program says it so.
constexpr std::string_view kUtf16ResultFileWords =
    "is UTF-16, which a run cannot read; save it as ASCII or UTF-8";

// What a contest without the directory's records shows, in every program's words.
constexpr std::string_view kNamesAreFileNames =
    "every participant is shown by the name of their result file";

// "cannot read it (Permission denied), so every participant is shown by the
// name of their result file".
void appendDirectoryUnread(Message& out, const Error& why);

// A directory file the run may not read leaves every name a file name,
// which the page alone would not explain, so a run says so in one warning;
// a missing one is an ordinary contest, and nothing is said.
void sayDirectoryUnread(Platform& platform, std::string_view program, std::string_view path,
                        const Error& why);

// What a run was doing when it stopped.
struct StopContext {
  const Settings& settings;
  const ScanPlace& scan;
  Replacement::Step pageStep;  // the page's, for a stop in its phases
  // Asked who owns what when a permission or the link rule stopped the run;
  // without one, the words do not say.
  Platform* platform = nullptr;
  const char* page = kPagePath;  // the file the page phases replace
  const char* directory = kDirectoryPath;
  // The folder the scan read, when it was not the working folder.
  const char* folder = nullptr;
};

// Why a run stopped, for a person to act on without the README.
struct StopWords {
  Text<512> file;   // as it is, not yet printable: "lukas.txt", "../db.dat", "the working folder"
  int line;         // of the file, 0 for none
  Message why;      // "test 4: the status 'O' is not an integer"
  int participant;  // the result file's position in the scan, 0 for none
};

void describeStop(StopWords& words, Phase phase, const Error& error, const StopContext& context);

// "lukas.txt:4: error: test 4: the status 'O' is not an integer (result file
// 1 in the order the folder lists them)", or "PROGRAM: FILE: WHY" for a
// stop at no line of a file.
void appendStopWords(Message& out, std::string_view program, const StopWords& words);

// The stop in those words, on standard error: every program's one line of a
// stop it makes or reports.
void sayStop(Platform& platform, std::string_view program, Phase phase, const Error& error,
             const StopContext& context);

// A file of a set of replacements that keeps its old content, in the page
// phases' words: why its check or its replacement failed.
void sayKept(Platform& platform, std::string_view program, const SetMember& file);

// Adds the file at path to the set, as addToSet does; false, with why said
// as sayKept says it, when its check failed.
bool addOrSayKept(Platform& platform, std::string_view program, ReplacementSet& files,
                  const std::string& path, MissingTarget missing, std::size_t* member);
