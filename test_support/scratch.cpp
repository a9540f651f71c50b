/*
 * Gives tests a throwaway folder tree and plain file helpers to fill and inspect it. A contest is
 * made under the system's temporary folder and removed with its content; the class ties both steps
 * to a scope and moves the process into the work folder meanwhile. As the working folder belongs
 * to the whole process, such objects must be nested, not overlapped.
 */
#include "test_support/scratch.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

Contest makeContest() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path root = fs::temp_directory_path() / ("scoreboard-test-" + std::to_string(random()));
    // False means the name is already taken, so another random one is tried; other errors throw.
    if (fs::create_directory(root)) {
      Contest contest{root};
      fs::create_directory(contest.work());
      return contest;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
}

// A test may have taken rights away, so the owner's are restored first, the root before the folder
// that is reached through it. Errors are ignored, which also keeps the destructor below from
// throwing.
void removeContest(const Contest& contest) {
  std::error_code ignored;
  fs::permissions(contest.root, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::permissions(contest.work(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(contest.root, ignored);
}

ContestAsWorkingFolder::ContestAsWorkingFolder()
    : contest(makeContest()), before_(fs::current_path()) {
  fs::current_path(contest.work());
}

ContestAsWorkingFolder::~ContestAsWorkingFolder() {
  // Leave before removing: Windows does not delete a folder that is a process's working folder.
  fs::current_path(before_);
  removeContest(contest);
}

void writeFile(const fs::path& path, const std::string& content) {
  // Binary mode keeps line ends as given, so "\n" is not turned into "\r\n" on Windows.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

unsigned modeOf(const fs::path& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  return error ? 0 : static_cast<unsigned>(status.permissions() & fs::perms::mask);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> listFolder(const fs::path& path) {
  std::vector<std::string> names = folderReadOrder(path);
  std::sort(names.begin(), names.end());
  return names;
}

// A folder that cannot be opened gives an empty list, not an exception.
std::vector<std::string> folderReadOrder(const fs::path& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
    names.push_back(entry.path().filename().string());
  return names;
}

#ifdef _WIN32
int openHandleCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}
#else
// The iterator's own descriptor is counted as well, so compare two counts instead of relying on
// one.
int openHandleCount() {
  int count = 0;
  std::error_code error;
  for (auto it = fs::directory_iterator("/proc/self/fd", error); !error && it != fs::end(it);
       it.increment(error))
    ++count;
  return count;
}
#endif
