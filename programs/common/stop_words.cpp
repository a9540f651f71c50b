/*
 * Turns an Error and what the run was doing into a message that names the file, the line if there
 * is one, and the cause. describeStop empties a StopWords and picks a describer by phase, which
 * sets the file and appends the reason; appendStopWords makes one line of it and sayStop writes
 * it. The describers share describeFolder for failures of a folder rather than the file in it.
 * sayKept sends a member of a ReplacementSet down the same path, while sayDirectoryUnread gives a
 * warning.
 */
#include "programs/common/stop_words.h"

#include "directory/directory.h"
#include "platform/system_error.h"
#include "platform/system_words.h"
#include "programs/common/command_line.h"
#include "programs/common/owner_words.h"
#include "programs/common/program.h"
#include "report/page.h"

namespace {

constexpr std::string_view kWorkingFolder = "the working folder";

// Why the tool itself would not use a file, and what it wanted instead.
void appendRefusal(Message& out, const Error& error, std::string_view wanted) {
  // The cause always comes first, and the refusal decides what follows it: for a folder found in
  // place of a result file, ", not a result file".
  appendCause(out, error);
  if (error.refusal == kIsFolder || error.refusal == kIsSpecialFile) {
    append(out, ", not ");
    append(out, wanted);
  } else if (error.refusal == kNoWriteBit || error.refusal == kForeignHardLink) {
    append(out, ", so a run leaves it alone");
  } else if (error.refusal == kReparsePoint) {
    // Here the cause stands alone.
    return;
  } else {
    // Every refusal not named above ends up here, so a new kind that is not about following
    // something needs a branch of its own.
    append(out, ", so a run does not follow it");
  }
}

constexpr std::string_view kCannotReachFolder = "cannot reach the folder it is in";

// A folder that failed, rather than the file in it: the working folder
// is named as itself (whatFailed: "cannot open it ..."), any other folder
// by the file in it (whatFailedInFolder: "cannot reach the folder it is in").
bool describeFolder(StopWords& words, const Error& error, const char* file,
                    std::string_view whatFailed, std::string_view whatFailedInFolder,
                    const StopContext& context, const char* scanned = nullptr) {
  // False means that nothing was written, and the caller goes on with its words for the file.
  if (error.part == kTheFile) return false;
  Message& out = words.why;
  if (error.part == kTheWorkingFolder) {
    // A scan may read a folder other than the working one and reports its failure under the same
    // part, so scanned, when given, takes the place of the name.
    assign(words.file, scanned != nullptr ? std::string_view(scanned) : kWorkingFolder);
    append(out, whatFailed);
  } else {
    assign(words.file, file);
    append(out, whatFailedInFolder);
  }
  append(out, ": ");
  appendCause(out, error);
  // The owners are looked up by a real path, hence "." and not the words "the working folder".
  const char* folder = scanned != nullptr ? scanned : ".";
  appendOwners(out, context.platform, error, error.part == kTheWorkingFolder ? folder : file);
  return true;
}

// "PREFIX FILE SUFFIX", for the words about a folder.
Message around(std::string_view prefix, std::string_view file, std::string_view suffix) {
  Message text{};
  append(text, prefix);
  appendShownPath(text, file);
  append(text, suffix);
  return text;
}

void describeDirectoryStop(StopWords& words, const Error& error, const StopContext& context) {
  const char* path = context.directory;
  // The Message that around returns lives until this call ends, so its view may be used inside
  // describeFolder but not kept.
  if (describeFolder(words, error, path, view(around("cannot reach ", path, " from it")),
                     kCannotReachFolder, context))
    return;
  assign(words.file, path);
  Message& out = words.why;
  // The limits are told apart by error.number first, and what is left by position: 3 gives "cannot
  // read record 3: " and the cause, while 0 is a failure tied to no record.
  if (error.number == kShortRecord) {
    append(out, "record ");
    appendNumber(out, error.position);
    append(out, " is cut short: the file must be whole records of ");
    appendNumber(out, kRecordSize);
    append(out, " bytes");
  } else if (error.number == kBeyondLimit) {
    append(out, "record ");
    appendNumber(out, error.position);
    append(out, " is one too many: a run reads at most ");
    appendNumber(out, kMaxDirectoryEntries);
    append(out, " participants' records");
  } else if (error.position != 0) {
    append(out, "cannot read record ");
    appendNumber(out, error.position);
    append(out, ": ");
    appendCause(out, error);
  } else {
    append(out, "cannot read the participant directory: ");
    appendCause(out, error);
  }
}

void describePageStop(StopWords& words, const Error& error, const StopContext& context) {
  Replacement::Step step = context.pageStep;
  const char* path = context.page;
  // Finding the page creates nothing; every later step does or follows on it. This chooses between
  // "cannot open" and "cannot create files" when the folder is at fault.
  bool creating = step != Replacement::kFinding;
  // Kept in a variable of its own because describeFolder gets a view of it. For the page p.htm at
  // a later step it reads "cannot create files in it, as replacing p.htm needs".
  Message whatFailed = around(
      creating ? "cannot create files in it, as replacing " : "cannot open it, as replacing ", path,
      " needs");
  // A folder reached, and found without the right to create the new page in it.
  std::string_view inFolder =
      creating ? "cannot create files in the folder it is in" : kCannotReachFolder;
  if (describeFolder(words, error, path, view(whatFailed), inFolder, context)) return;
  assign(words.file, path);
  Message& out = words.why;
  // A refusal is the program's own decision about the file, so it is explained before, and instead
  // of, the step that was reached.
  if (error.refusal != kNotRefused) {
    appendRefusal(out, error, "a page a run can replace");
    appendOwners(out, context.platform, error, path);
    return;
  }
  switch (step) {
    case Replacement::kFinding:
      append(out, "cannot check the page: ");
      break;
    // Failing in either step means that the temporary page could not be made, so both share one
    // text.
    case Replacement::kCheckingFolder:
    case Replacement::kCreatingTemporary:
      append(out,
             "cannot create the new page in the page's folder, where it is written before it "
             "replaces the old one: ");
      break;
    case Replacement::kCreatingTarget:
      append(out, "cannot create the page in its folder: ");
      break;
    // The old page has already been replaced at this step, so the words must not say that it
    // stays.
    case Replacement::kFlushingFolder:
      append(out, "the new page is in place, but its folder could not be flushed to disk: ");
      break;
    // Promises that the old page stays, so a step that comes after the replacing needs a case of
    // its own.
    default:
      append(out, "cannot write the new page, so the old one stays: ");
      break;
  }
  // Each text above ends with a colon and a space, ready for the cause.
  appendCause(out, error);
  appendOwners(out, context.platform, error, path);
}

void describeBadToken(Message& out, const Error& error, const ResultPlace& place) {
  // The length is passed along with the token, so no ending NUL is needed.
  std::string_view token(place.token, place.tokenLength);
  append(out, "test ");
  appendNumber(out, place.test);
  append(out, ": the ");
  append(out, kTestNumberNames[place.which]);
  append(out, " ");
  appendQuoted(out, token);
  // The dots tell the reader that the token in the file is longer than the part kept here.
  if (place.tokenGoesOn) append(out, "...");
  // The caller comes here with kBadNumber or kBeyondLimit alone, so the other branch means an
  // integer out of range.
  if (error.number == kBadNumber) {
    append(out, " is not an integer");
  } else {
    append(out, " lies beyond ");
    appendSixteenBitRange(out);
  }
  // An editor's mark in front of the first number, which no editor shows.
  if (place.line == 1 && token.starts_with(kByteOrderMark))
    append(out, ": the file starts with a UTF-8 byte-order mark; save it without one");
}

// A file saved as UTF-16 stops a run at its first number, the byte-order
// mark and the first digit, though its numbers would be good in ASCII.
bool isUtf16Start(const Error& error, const ResultPlace& place) {
  return error.number == kBadNumber && place.line == 1 && place.which == kStatusNumber &&
         startsAsUtf16(std::string_view(place.token, place.tokenLength));
}

void describeScanStop(StopWords& words, const Error& error, const StopContext& context) {
  const ScanPlace& scan = context.scan;
  Message& out = words.why;
  // Without an entry no file had been reached, so the folder itself is what could not be read. A
  // null folder stands for the working folder, shown in words and looked up as ".".
  if (scan.entry.length == 0) {
    assign(words.file, context.folder != nullptr ? context.folder : kWorkingFolder);
    append(out, "cannot read it: ");
    appendCause(out, error);
    appendOwners(out, context.platform, error, context.folder != nullptr ? context.folder : ".",
                 Failed::kTheFolder);
    return;
  }
  // Another folder's result files are named by their path from the working folder.
  static char path[sizeof scan.entry.bytes + 512];
  std::string_view folder = context.folder != nullptr ? context.folder : "";
  // The length is the end that writePathInFolder returns less the start of path. Cutting the
  // folder at 510 of the 512 extra bytes leaves two beside the entry, room for a separator and an
  // ending NUL; path is used below as a C string.
  std::string_view name(
      path, static_cast<std::size_t>(writePathInFolder(path, folder.substr(0, 510),
                                                       {scan.entry.bytes, scan.entry.length}) -
                                     path));
  // kBeyondLimit has three meanings in a scan: too many files, too many tests asked for, or a
  // number out of range. The first two are ruled out here and just below, before the token is
  // described.
  if (error.number == kBeyondLimit && error.position > kMaxParticipants) {
    assign(words.file, name);
    append(out, "a ");
    appendOrdinal(out, kMaxParticipants + 1);
    append(out, " result file: a run reads at most ");
    appendNumber(out, kMaxParticipants);
    return;
  }
  // Test 0 means that no number had been read, so the limit concerns the count in the settings and
  // not something in the file.
  if (error.number == kBeyondLimit && scan.inFile.test == 0) {
    assign(words.file, name);
    appendNumber(out, context.settings.testCount);
    append(out, " tests asked for, a run reads at most ");
    appendNumber(out, kMaxTests);
    return;
  }
  // Set after the two limits above, whose messages therefore do not end with the number of the
  // result file.
  words.participant = error.position;
  if (describeFolder(words, error, path, "cannot open the result files in it", kCannotReachFolder,
                     context, context.folder))
    return;
  assign(words.file, name);
  // Has to come before the next branch, since such a file also fails with kBadNumber and would
  // have its first bytes quoted. The line stays 0, so the message is about the file as a whole.
  if (isUtf16Start(error, scan.inFile)) {
    append(out, kUtf16ResultFileWords);
  } else if (error.number == kBadNumber || error.number == kBeyondLimit) {
    // Just a bad number has a line to point to; the branches below leave it at 0.
    words.line = scan.inFile.line;
    describeBadToken(out, error, scan.inFile);
  } else if (error.refusal != kNotRefused) {
    appendRefusal(out, error, "a result file");
    appendOwners(out, context.platform, error, path);
  } else {
    append(out, "cannot read it: ");
    appendCause(out, error);
    appendOwners(out, context.platform, error, path);
  }
}

}  // namespace

void describeStop(StopWords& words, Phase phase, const Error& error, const StopContext& context) {
  // Everything is reset because the describers append to why and set line and participant only in
  // some cases; sayStop hands over a StopWords it has not filled.
  words.file.length = 0;
  words.line = 0;
  words.why.length = 0;
  words.participant = 0;
  // A phase without a case leaves the words empty.
  switch (phase) {
    case kPhaseDirectoryLoad:
      describeDirectoryStop(words, error, context);
      return;
    case kPhasePageCreation:
    case kPhasePageWriting:
      describePageStop(words, error, context);
      return;
    case kPhaseResultScan:
      describeScanStop(words, error, context);
      return;
  }
}

void appendStopWords(Message& out, std::string_view program, const StopWords& words) {
  appendPlace(out, program, view(words.file), words.line, "error");
  append(out, view(words.why));
  if (words.participant != 0) {
    append(out, " (result file ");
    appendNumber(out, words.participant);
    append(out, " in the order the folder lists them)");
  }
}

void sayStop(Platform& platform, std::string_view program, Phase phase, const Error& error,
             const StopContext& context) {
  StopWords words;
  describeStop(words, phase, error, context);
  Message line{};
  appendStopWords(line, program, words);
  sayLine(platform, line);
}

void sayKept(Platform& platform, std::string_view program, const SetMember& file) {
  ScanPlace none{};
  // The writing phase leads to describePageStop, which uses the step, the platform and the path;
  // the settings and the empty scan merely fill the context.
  sayStop(platform, program, kPhasePageWriting, file.error,
          {kDefaultSettings, none, file.step, &platform, file.path.c_str()});
}

bool addOrSayKept(Platform& platform, std::string_view program, ReplacementSet& files,
                  const std::string& path, MissingTarget missing, std::size_t* member) {
  if (!failed(addToSet(files, path, missing, member))) return true;
  // Relies on addToSet setting *member when it fails too: the file is in the set then, with the
  // error and step that sayKept reads.
  sayKept(platform, program, files.members[*member]);
  return false;
}

// Written to follow a place that already names the file, hence "it": "cannot read it (CAUSE), so
// ", then what the names will be.
void appendDirectoryUnread(Message& out, const Error& why) {
  append(out, "cannot read it (");
  appendCause(out, why);
  append(out, "), so ");
  append(out, kNamesAreFileNames);
}

void sayDirectoryUnread(Platform& platform, std::string_view program, std::string_view path,
                        const Error& why) {
  // Just a denied access is worth a warning; for any other cause this returns without a word.
  if (why.number != kAccessDenied) return;
  Message what{};
  appendDirectoryUnread(what, why);
  sayAbout(platform, program, path, 0, "warning", view(what));
}
