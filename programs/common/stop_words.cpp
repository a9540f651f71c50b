#include "programs/common/stop_words.h"

#include "directory/directory.h"
#include "platform/system_error.h"
#include "platform/system_words.h"
#include "programs/common/command_line.h"
#include "programs/common/program.h"
#include "report/page.h"

namespace {

constexpr std::string_view kWorkingFolder = "the working folder";

// Why the tool itself would not use a file, and what it wanted instead.
void appendRefusal(Message& out, const Error& error, std::string_view wanted) {
  appendCause(out, error);
  if (error.refusal == kIsFolder || error.refusal == kIsSpecialFile) {
    append(out, ", not ");
    append(out, wanted);
  } else if (error.refusal == kNoWriteBit || error.refusal == kForeignHardLink) {
    append(out, ", so a run leaves it alone");
  } else if (error.refusal == kReparsePoint) {
    return;
  } else {
    append(out, ", so a run does not follow it");
  }
}

// Whether the system or the tool refused a file for someone's rights, or
// by the link rule, which owners and the user running the tool explain.
bool turnsOnOwners(const Error& error) {
  return error.number == kAccessDenied && error.refusal != kIsFolder &&
         error.refusal != kIsSpecialFile && error.refusal != kReparsePoint;
}

void appendAccount(Message& out, const UserAccount& account) {
  if (account.name.length > 0) {
    appendPrintable(out, view(account.name));
  } else {
    append(out, "uid ");
    appendNumber(out, account.id);
  }
}

// Who owns what, for a stop of turnsOnOwners at path, so that the one who
// reads it knows what to change: "(it leads to /srv/contest/table/index.htm,
// owned by root; you are scoreboard)". For a folder that failed, the folder
// ("it is /srv/contest/results, owned by root"), and for a file that may be
// somebody else's second name, its folder too.
void appendOwners(Message& out, const Error& error, const StopContext& context, const char* path) {
  if (context.platform == nullptr || !turnsOnOwners(error)) return;
  static PathOwners owners;
  context.platform->describeOwners(path, &owners);
  if (!owners.known) return;
  append(out, " (");
  bool folder = error.part == kAFolder || error.refusal == kForeignHardLink;
  if (owners.reached && error.part == kTheWorkingFolder) {
    append(out, "it is ");
    appendPrintable(out, view(owners.leadsTo));
    append(out, ", owned by ");
    appendAccount(out, owners.owner);
    append(out, "; ");
  } else if (owners.reached && error.part == kTheFile) {
    if (owners.throughLinks && owners.leadsTo.length > 0) {
      append(out, "it leads to ");
      appendPrintable(out, view(owners.leadsTo));
      append(out, owners.exists ? ", " : ", which is not there; ");
    }
    if (owners.exists) {
      append(out, "owned by ");
      appendAccount(out, owners.owner);
      append(out, "; ");
    }
  }
  if (owners.reached && folder && owners.folder.length > 0) {
    append(out, "its folder is ");
    appendPrintable(out, view(owners.folder));
    append(out, ", owned by ");
    appendAccount(out, owners.folderOwner);
    append(out, "; ");
  }
  if (owners.reached && owners.linkRefused) {
    append(out, "the link is owned by ");
    appendAccount(out, owners.linkOwner);
    append(out, "; ");
  }
  append(out, "you are ");
  appendAccount(out, owners.user);
  append(out, ")");
}

// A folder that failed, rather than the file in it: the working folder
// is named as itself ("cannot open it: ..."), any other folder by the file
// it leads to.
bool describeFolder(StopWords& words, const Error& error, const char* file,
                    std::string_view whatFailed, const StopContext& context,
                    const char* scanned = nullptr) {
  if (error.part == kTheFile) return false;
  Message& out = words.why;
  if (error.part == kTheWorkingFolder) {
    assign(words.file, scanned != nullptr ? std::string_view(scanned) : kWorkingFolder);
    append(out, whatFailed);
    append(out, ": ");
  } else {
    assign(words.file, file);
    append(out, "cannot reach the folder it is in: ");
  }
  appendCause(out, error);
  const char* folder = scanned != nullptr ? scanned : ".";
  appendOwners(out, error, context, error.part == kTheWorkingFolder ? folder : file);
  return true;
}

// "PREFIX FILE SUFFIX", for the words about a folder.
Message around(std::string_view prefix, std::string_view file, std::string_view suffix) {
  Message text{};
  append(text, prefix);
  append(text, file);
  append(text, suffix);
  return text;
}

void describeDirectoryStop(StopWords& words, const Error& error, const StopContext& context) {
  const char* path = context.directory;
  if (describeFolder(words, error, path, view(around("cannot reach ", path, " from it")), context))
    return;
  assign(words.file, path);
  Message& out = words.why;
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
  bool creating = step != Replacement::kFinding;
  Message whatFailed = around(
      creating ? "cannot create files in it, as replacing " : "cannot open it, as replacing ", path,
      " needs");
  if (describeFolder(words, error, path, view(whatFailed), context)) return;
  assign(words.file, path);
  Message& out = words.why;
  if (error.refusal != kNotRefused) {
    appendRefusal(out, error, "a page a run can replace");
    appendOwners(out, error, context, path);
    return;
  }
  switch (step) {
    case Replacement::kFinding:
      append(out, "cannot check the page: ");
      break;
    case Replacement::kCheckingFolder:
    case Replacement::kCreatingTemporary:
      append(out,
             "cannot create the new page in the page's folder, where it is written before it "
             "replaces the old one: ");
      break;
    case Replacement::kCreatingTarget:
      append(out, "cannot create the page in its folder: ");
      break;
    case Replacement::kFlushingFolder:
      append(out, "the new page is in place, but its folder could not be flushed to disk: ");
      break;
    default:
      append(out, "cannot write the new page, so the old one stays: ");
      break;
  }
  appendCause(out, error);
  appendOwners(out, error, context, path);
}

void describeBadToken(Message& out, const Error& error, const ResultPlace& place) {
  std::string_view token(place.token, place.tokenLength);
  append(out, "test ");
  appendNumber(out, place.test);
  append(out, ": the ");
  append(out, kTestNumberNames[place.which]);
  append(out, " ");
  appendQuoted(out, token);
  if (place.tokenGoesOn) append(out, "...");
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

void describeScanStop(StopWords& words, const Error& error, const StopContext& context) {
  const ScanPlace& scan = context.scan;
  Message& out = words.why;
  if (scan.entry.length == 0) {
    assign(words.file, context.folder != nullptr ? context.folder : kWorkingFolder);
    append(out, "cannot read it: ");
    appendCause(out, error);
    return;
  }
  // Another folder's result files are named by their path from the working folder.
  static char path[sizeof scan.entry.bytes + 512];
  std::string_view folder = context.folder != nullptr ? context.folder : "";
  std::string_view name(
      path, static_cast<std::size_t>(writePathInFolder(path, folder.substr(0, 510),
                                                       {scan.entry.bytes, scan.entry.length}) -
                                     path));
  if (error.number == kBeyondLimit && error.position > kMaxParticipants) {
    assign(words.file, name);
    append(out, "a ");
    appendOrdinal(out, kMaxParticipants + 1);
    append(out, " result file: a run reads at most ");
    appendNumber(out, kMaxParticipants);
    return;
  }
  if (error.number == kBeyondLimit && scan.inFile.test == 0) {
    assign(words.file, name);
    appendNumber(out, context.settings.testCount);
    append(out, " tests asked for, a run reads at most ");
    appendNumber(out, kMaxTests);
    return;
  }
  words.participant = error.position;
  if (describeFolder(words, error, path, "cannot open the result files in it", context,
                     context.folder))
    return;
  assign(words.file, name);
  if (error.number == kBadNumber || error.number == kBeyondLimit) {
    words.line = scan.inFile.line;
    describeBadToken(out, error, scan.inFile);
  } else if (error.refusal != kNotRefused) {
    appendRefusal(out, error, "a result file");
    appendOwners(out, error, context, path);
  } else {
    append(out, "cannot read it: ");
    appendCause(out, error);
    appendOwners(out, error, context, path);
  }
}

}  // namespace

void describeStop(StopWords& words, Phase phase, const Error& error, const StopContext& context) {
  words.file.length = 0;
  words.line = 0;
  words.why.length = 0;
  words.participant = 0;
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

void appendDirectoryUnread(Message& out, const Error& why) {
  append(out, "cannot read it (");
  appendCause(out, why);
  append(out, "), so ");
  append(out, kNamesAreFileNames);
}

void sayDirectoryUnread(Platform& platform, std::string_view program, std::string_view path,
                        const Error& why) {
  if (why.number != kAccessDenied) return;
  Message what{};
  appendDirectoryUnread(what, why);
  sayAbout(platform, program, path, 0, "warning", view(what));
}
