#pragma once

#include "base/error.h"
#include "base/printable.h"
#include "platform/replacement.h"
#include "results/scan.h"
#include "results/settings.h"
#include "run/fatal_stop.h"

// What a run was doing when it stopped.
struct StopContext {
  const Settings& settings;
  const ScanPlace& scan;
  Replacement::Step pageStep;
};

// Why a run stopped, for a person to act on without the README.
struct StopWords {
  Message file;     // "lukas.txt", "../db.dat", "index.htm", "the working directory"
  int line;         // of the file, 0 for none
  Message why;      // "test 4: the status 'O' is not an integer"
  int participant;  // the result file's position in the scan, 0 for none
};

void describeStop(StopWords& words, Phase phase, const Error& error, const StopContext& context);

// "lukas.txt: line 4, test 4: the status 'O' is not an integer (result file 1
// in the order the directory lists them)".
void appendStopWords(Message& out, const StopWords& words);
