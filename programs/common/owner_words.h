#pragma once

#include "base/error.h"
#include "base/printable.h"
#include "platform/platform.h"

// Who owns what, for words about a permission or the link rule, so that the
// one who reads them knows what to change.

// Whether the system or the tool refused a file for someone's rights, or
// by the link rule, which owners and the user running the tool explain.
bool turnsOnOwners(const Error& error);

// What failed at the path the words name.
enum class Failed {
  kAsTheError,  // the file, or the folder on the way that error.part names
  kTheFolder,   // the path is a folder, and reading or writing it failed
};

// For an error of turnsOnOwners at path, in parentheses: "(it leads to
// /srv/contest/table/index.htm, owned by root; you are scoreboard)"; for a
// folder that failed, the folder ("it is /srv/contest/results, owned by
// root"), and for a file that may be somebody else's second name, its folder
// too. Nothing for another error, or where the system tells nothing
// (without a platform to ask, on Windows, in the fake).
void appendOwners(Message& out, Platform* platform, const Error& error, const char* path,
                  Failed failed = Failed::kAsTheError);
