#include "programs/scoreboard-standings/part_folder.h"

#include "results/scan.h"

std::string PartFolder::inFolder(const char* path) const {
  std::string_view relative(path);
  if (relative.starts_with('/')) return std::string(relative);
  if (relative == ".") return folder_;
  std::string inside = folder_;
  inside += '/';
  inside += relative;
  return inside;
}

Error PartFolder::doOpenForReading(const char* path, Handle* file) {
  return PlatformWrapper::doOpenForReading(inFolder(path).c_str(), file);
}

Error PartFolder::doOpenSearch(const char* folder, Handle* search) {
  return PlatformWrapper::doOpenSearch(inFolder(folder).c_str(), search);
}

Error PartFolder::doNextEntry(Handle search, EntryName* name, bool* found) {
  Error error = PlatformWrapper::doNextEntry(search, name, found);
  if (!failed(error) && *found && isResultFileName(std::string_view(name->bytes, name->length)))
    wholeNames_.emplace_back(name->bytes, name->length);
  return error;
}
