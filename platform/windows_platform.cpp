#include "platform/windows_platform.h"

#include <shellapi.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system_error.h"
#include "platform/system_platform.h"
#include "platform/system_words.h"
#include "platform/windows_files.h"

Error lastError() { return systemError(static_cast<int>(GetLastError())); }

bool toWide(std::string_view utf8, wchar_t* out, std::size_t capacity) {
  if (utf8.empty()) {
    out[0] = L'\0';
    return true;
  }
  int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          out, static_cast<int>(capacity - 1));
  if (length <= 0) return false;
  out[length] = L'\0';
  return true;
}

bool toUtf8(const wchar_t* wide, char* out, std::size_t capacity, std::size_t* length) {
  int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(capacity), nullptr, nullptr);
  if (bytes <= 0) return false;
  *length = static_cast<std::size_t>(bytes - 1);
  return true;
}

namespace {

// Set on the console's own thread, read by the run's.
std::atomic<bool> ctrlCPending{false};
std::atomic<bool> ctrlBreakPending{false};
// Set once the process is on its way out, so that a closing console waits
// for the run's owners to release what they hold, not longer.
HANDLE runEnded = nullptr;

// The search handle's stand-in: one search at a time, held by the platform.
const Handle kSearch = -2;

// The path as Win32 takes it, in one buffer: a run opens one file at a time,
// and the path is done with once the file is open.
const wchar_t* widePath(const char* path, Error* error) {
  static wchar_t wide[kWidePathCapacity];
  if (toWide(path, wide, kWidePathCapacity)) return wide;
  *error = systemError(ERROR_INVALID_NAME);
  return nullptr;
}

}  // namespace

Error writeAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return lastError();
    if (written == 0) return inputError(kShortWrite);
    data += written;
    size -= written;
  }
  return kSuccess;
}

namespace {

// A console is given the words as UTF-16, so that names show right whatever
// its code page; a file or pipe, a script's, gets the bytes as they are.
void writeWords(DWORD which, std::string_view text) {
  HANDLE out = GetStdHandle(which);
  DWORD mode;
  static wchar_t wide[4096];
  if (GetConsoleMode(out, &mode) && text.size() < sizeof wide / sizeof wide[0] &&
      toWide(text, wide, sizeof wide / sizeof wide[0])) {
    DWORD written;
    WriteConsoleW(out, wide, static_cast<DWORD>(wcslen(wide)), &written, nullptr);
    return;
  }
  // Words that cannot be written have nowhere else to go.
  static_cast<void>(writeAll(out, text.data(), text.size()));
}

}  // namespace

void signalRunEnded() {
  if (runEnded != nullptr) SetEvent(runEnded);
}

Refusal refusalOfAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return kReparsePoint;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kIsFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return kIsSpecialFile;
  return kNotRefused;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      ctrlCPending = true;
      return TRUE;
    case CTRL_BREAK_EVENT:
      ctrlBreakPending = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // Windows ends the process when this returns, and gives it 5 seconds
      // at most: the run notices the break at its next call and cleans up.
      ctrlCPending = true;
      if (runEnded != nullptr) WaitForSingleObject(runEnded, 4000);
      return TRUE;
    default:
      return FALSE;
  }
}

void installBreakHandlers() {
  // A device that fails answers the call with an error, as the old system's
  // critical-error handler did, and never asks the user.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atexit(signalRunEnded);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

Platform& systemPlatform() {
  installBreakHandlers();
  static WindowsPlatform platform;
  return platform;
}

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<WindowsPlatform>(); }

// The tool follows no link on Windows, and a file's access list is no
// owner and mode to name.
void WindowsPlatform::describeOwners(const char*, PathOwners* owners) { owners->known = false; }

Arguments systemArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argc, argv};
  // For as long as the program runs, as argv is.
  static std::vector<std::string> texts;
  static std::vector<const char*> values;
  texts.assign(static_cast<std::size_t>(count), {});
  for (std::size_t i = 0; i < texts.size(); ++i) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) continue;
    texts[i].resize(static_cast<std::size_t>(bytes - 1));
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, texts[i].data(), bytes, nullptr, nullptr);
  }
  LocalFree(wide);
  values.clear();
  for (const std::string& text : texts) values.push_back(text.c_str());
  values.push_back(nullptr);
  return {count, values.data()};
}

Breaks WindowsPlatform::breaks() { return {ctrlCPending, ctrlBreakPending}; }

// A plain file only: its attributes are looked at first, and its type once
// it is open, before any byte is read, so that no folder, link or device is
// read.
Error WindowsPlatform::doOpenForReading(const char* path, Handle* file) {
  Error error = kSuccess;
  const wchar_t* wide = widePath(path, &error);
  if (wide == nullptr) return error;
  DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
  if (Refusal refusal = refusalOfAttributes(attributes); refusal != kNotRefused)
    return refused(refusal);
  HANDLE opened = CreateFileW(
      wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return lastError();
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    return refused(kIsSpecialFile);
  }
  *file = handleFrom(opened);
  return kSuccess;
}

Error WindowsPlatform::doOpenStandardInput(Handle* file) {
  HANDLE copy;
  if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_INPUT_HANDLE), GetCurrentProcess(),
                       &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return lastError();
  *file = handleFrom(copy);
  return kSuccess;
}

Error WindowsPlatform::doRead(Handle file, unsigned char* buffer, std::size_t capacity,
                              std::size_t* got) {
  DWORD count = 0;
  DWORD asked = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  if (!ReadFile(handleOf(file), buffer, asked, &count, nullptr)) {
    // A pipe whose writer is done has ended, as a file has.
    if (GetLastError() != ERROR_BROKEN_PIPE) return lastError();
    count = 0;
  }
  *got = count;
  return kSuccess;
}

// Sparse files are rare on Windows, and read as zeros where they are.
Error WindowsPlatform::doSkipHole(Handle) { return kSuccess; }

Error WindowsPlatform::doClose(Handle file) {
  return CloseHandle(handleOf(file)) ? kSuccess : lastError();
}

// Every entry, whatever its letter case or kind, by its long name: the scan
// filters by its own rule, so that an 8.3 short name (DAVE~I1S.TXT for
// dave.txtx) never makes a participant.
Error WindowsPlatform::doOpenSearch(const char* folder, Handle* search) {
  bool working = std::string_view(folder) == ".";
  searchFolder_ = folder;
  static wchar_t pattern[kWidePathCapacity];
  if (working) {
    std::wcscpy(pattern, L"*");
  } else {
    // A folder other than the working folder must be a plain one: no
    // junction or link is followed, as no file is.
    if (!toWide(folder, pattern, kWidePathCapacity - 2)) return systemError(ERROR_INVALID_NAME);
    DWORD attributes = GetFileAttributesW(pattern);
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return refused(kReparsePoint);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return systemError(ERROR_DIRECTORY);
    std::wcscat(pattern, L"\\*");
  }
  search_ = FindFirstFileExW(pattern, FindExInfoBasic, &found_, FindExSearchNameMatch, nullptr,
                             FIND_FIRST_EX_LARGE_FETCH);
  foundWaiting_ = search_ != INVALID_HANDLE_VALUE;
  if (!foundWaiting_ && GetLastError() != ERROR_FILE_NOT_FOUND)
    return inPart(lastError(), working ? kTheWorkingFolder : kTheFile);
  *search = kSearch;
  return kSuccess;
}

// A folder's path is read again for each, as Windows opens by path; the
// search's folder refuses a junction as every path does.
Error WindowsPlatform::doOpenEntry(Handle, const EntryName& name, Handle* file) {
  if (searchFolder_ == ".") return doOpenForReading(name.bytes, file);
  std::string path = pathInFolder(searchFolder_, name.bytes);
  return doOpenForReading(path.c_str(), file);
}

Error WindowsPlatform::doNextEntry(Handle, EntryName* name, bool* found) {
  for (;;) {
    if (!foundWaiting_) {
      if (search_ == INVALID_HANDLE_VALUE || !FindNextFileW(search_, &found_)) {
        if (search_ != INVALID_HANDLE_VALUE && GetLastError() != ERROR_NO_MORE_FILES)
          return inPart(lastError(), kTheWorkingFolder);
        *found = false;
        return kSuccess;
      }
    }
    foundWaiting_ = false;
    const wchar_t* wide = found_.cFileName;
    if (std::wcscmp(wide, L".") == 0 || std::wcscmp(wide, L"..") == 0) continue;
    // A name that UTF-8 cannot hold in full could not be opened again.
    if (!toUtf8(wide, name->bytes, sizeof name->bytes, &name->length)) continue;
    *found = true;
    return kSuccess;
  }
}

void WindowsPlatform::release(Handle handle) {
  if (handle == kSearch) {
    if (search_ != INVALID_HANDLE_VALUE) FindClose(search_);
    search_ = INVALID_HANDLE_VALUE;
    return;
  }
  folders_.erase(handle);
  CloseHandle(handleOf(handle));
}

void WindowsPlatform::writeConsole(std::string_view text) { writeWords(STD_OUTPUT_HANDLE, text); }

void WindowsPlatform::writeDiagnostic(std::string_view text) { writeWords(STD_ERROR_HANDLE, text); }
