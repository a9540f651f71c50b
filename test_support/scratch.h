#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A contest in a fresh temporary folder: result files go in work(), the
// directory file one level up, where the tool looks for it.
struct Contest {
  std::filesystem::path root;
  std::filesystem::path work() const { return root / "work"; }
};

Contest makeContest();
void removeContest(const Contest& contest);

// A fresh contest whose work() folder is the working folder for as long
// as it lives, for tests of the system's platform, which addresses files
// relative to it; then the old working folder again, and the contest gone.
class ContestAsWorkingFolder {
 public:
  ContestAsWorkingFolder();
  ~ContestAsWorkingFolder();
  ContestAsWorkingFolder(const ContestAsWorkingFolder&) = delete;
  ContestAsWorkingFolder& operator=(const ContestAsWorkingFolder&) = delete;

  const Contest contest;

 private:
  std::filesystem::path before_;
};

void writeFile(const std::filesystem::path& path, const std::string& content);
// The permission bits of the file at path, after links; 0 when there is none.
unsigned modeOf(const std::filesystem::path& path);
std::string readFile(const std::filesystem::path& path);
// Names in the directory, sorted, for checking that nothing was added or left behind.
std::vector<std::string> listFolder(const std::filesystem::path& path);
// Names in the order the folder lists them, which is the tool's scan order.
std::vector<std::string> folderReadOrder(const std::filesystem::path& path);

// How many files, folders and other handles this process holds open.
int openHandleCount();
