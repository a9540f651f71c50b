#include "directory_tool/directory_tool.h"

#include <string>
#include <string_view>
#include <vector>

#include "directory/directory.h"
#include "directory_tool/tsv.h"
#include "platform/file_reader.h"
#include "platform/owners.h"
#include "platform/replacement.h"

namespace {

constexpr std::string_view kProgram = "scoreboard-directory";
constexpr std::string_view kUsage =
    "usage: scoreboard-directory build [--allow-duplicates] FILE.tsv DB\n"
    "       scoreboard-directory list DB\n";
// A hundred records of the longest lines fit many times over.
constexpr std::size_t kLargestTsv = 1 << 20;

void complain(Platform& platform, std::string_view file, std::string_view message) {
  platform.writeDiagnostic(joined({kProgram, ": ", file, ": ", message, "\n"}));
}

// What an error number means, in a few words.
std::string_view describe(int errorNumber) {
  switch (errorNumber) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kShortWrite:
      return "disk full";
    case kWriteProtected:
      return "read-only file system";
    case kNotReady:
      return "device not ready";
    default:
      return "input/output error";
  }
}

std::string systemProblem(std::string_view doing, const Error& error) {
  return joined(
      {doing, " (error ", std::to_string(error.number), ", ", describe(error.number), ")"});
}

// The whole file at path, or a message in *problem.
bool readWholeFile(Platform& platform, const char* path, std::string* content,
                   std::string* problem) {
  OwnedHandle file(platform);
  if (Error error = file.openForReading(path); failed(error)) {
    *problem = systemProblem("cannot open", error);
    return false;
  }
  static FileReader reader;
  startReading(reader, platform, file.handle(), 0, Zeros::kData);
  content->clear();
  unsigned char chunk[kReadSize];
  for (std::size_t got = sizeof chunk; got == sizeof chunk;) {
    if (Error error = readBytes(reader, chunk, sizeof chunk, &got); failed(error)) {
      *problem = systemProblem("cannot read", error);
      return false;
    }
    content->append(reinterpret_cast<const char*>(chunk), got);
    if (content->size() > kLargestTsv) {
      *problem = "is larger than 1 MiB, far more than 100 records need";
      return false;
    }
  }
  if (Error error = file.close(); failed(error)) {
    *problem = systemProblem("cannot read", error);
    return false;
  }
  return true;
}

// path ends up with either its old content or all of the new, and is not
// created at all when writing fails.
Error replaceFile(Platform& platform, const char* path, const std::string& bytes) {
  Replacement replacement(platform);
  if (Error error = beginReplacement(replacement, path, MissingTarget::kLeaveMissing);
      failed(error))
    return error;
  return finishReplacement(replacement, bytes.data(), bytes.size());
}

std::string encodeDirectory(const Directory& directory) {
  std::string bytes;
  for (int position = 1; position <= directory.count; ++position) {
    unsigned char record[kRecordSize];
    encodeRecord(directory.entries[position], record);
    bytes.append(reinterpret_cast<const char*>(record), kRecordSize);
  }
  return bytes;
}

int build(Platform& platform, const char* tsvPath, const char* dbPath, bool allowDuplicates) {
  std::string text, problem;
  if (!readWholeFile(platform, tsvPath, &text, &problem)) {
    complain(platform, tsvPath, problem);
    return kToolBadInput;
  }
  static Directory directory;
  std::vector<TsvProblem> problems = parseDirectoryTsv(text, allowDuplicates, directory);
  for (const TsvProblem& bad : problems) {
    complain(platform, tsvPath, joined({"line ", std::to_string(bad.line), ": ", bad.message}));
  }
  if (!problems.empty()) return kToolBadInput;
  if (Error error = replaceFile(platform, dbPath, encodeDirectory(directory)); failed(error)) {
    complain(platform, dbPath, systemProblem("cannot write", error));
    return kToolBadInput;
  }
  return kToolSuccess;
}

int list(Platform& platform, const char* dbPath) {
  std::string bytes, problem;
  if (!readWholeFile(platform, dbPath, &bytes, &problem)) {
    complain(platform, dbPath, problem);
    return kToolBadInput;
  }
  std::size_t records = bytes.size() / kRecordSize;
  for (std::size_t i = 0; i < records; ++i) {
    unsigned char record[kRecordSize];
    bytes.copy(reinterpret_cast<char*>(record), kRecordSize, i * kRecordSize);
    platform.writeConsole(tsvLine(decodeRecord(record)));
  }
  if (bytes.size() % kRecordSize != 0) {
    complain(platform, dbPath,
             joined({"ends in a record of ", std::to_string(bytes.size() % kRecordSize),
                     " bytes; every record has 111"}));
    return kToolBadInput;
  }
  if (records > kMaxDirectoryEntries) {
    complain(platform, dbPath,
             joined({"holds ", std::to_string(records), " records; scoreboard reads at most 100"}));
    return kToolBadInput;
  }
  return kToolSuccess;
}

}  // namespace

int runDirectoryTool(Platform& platform, int argc, const char* const* argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  if (words.size() == 2 && words[0] == "list") return list(platform, argv[2]);
  if (!words.empty() && words[0] == "build") {
    std::vector<const char*> paths;
    bool allowDuplicates = false;
    for (int i = 2; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--allow-duplicates") {
        allowDuplicates = true;
      } else {
        paths.push_back(argv[i]);
      }
    }
    if (paths.size() == 2) return build(platform, paths[0], paths[1], allowDuplicates);
  }
  platform.writeDiagnostic(kUsage);
  return kToolUsage;
}
