/*
 * Redirects opening a file, searching a folder and finding a replacement's target into one part's
 * folder, by rewriting the path before the wrapped platform's own method gets it.
 */
#include "programs/scoreboard-standings/part_folder.h"

#include "platform/system_words.h"

std::string PartFolder::inFolder(const char* path) const {
  std::string_view relative(path);
  if (relative.starts_with('/')) return std::string(relative);
  // The folder itself, with no dot joined to its name.
  if (relative == ".") return folder_;
  return pathInFolder(folder_, relative);
}

Error PartFolder::doOpenForReading(const char* path, Handle* file) {
  return PlatformWrapper::doOpenForReading(inFolder(path).c_str(), file);
}

Error PartFolder::doOpenSearch(const char* folder, Handle* search) {
  return PlatformWrapper::doOpenSearch(inFolder(folder).c_str(), search);
}

Error PartFolder::doFindReplaceTarget(const char* path, ReplaceTarget* target) {
  return PlatformWrapper::doFindReplaceTarget(inFolder(path).c_str(), target);
}
