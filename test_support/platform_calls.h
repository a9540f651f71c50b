#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/owners.h"
#include "platform/platform.h"

// The whole of the file opened, read through the platform a few bytes at a
// time, or what came before a failure; *error says how it went.
inline std::string readOpened(Platform& platform, OwnedHandle& file, Error* error) {
  std::string all;
  unsigned char buffer[3];
  for (std::size_t got = 1; got > 0;) {
    *error = platform.read(file.handle(), buffer, sizeof buffer, &got);
    if (failed(*error)) return all;
    all.append(reinterpret_cast<char*>(buffer), got);
  }
  *error = file.close();
  return all;
}

// The same of the file at path.
inline std::string readThrough(Platform& platform, const char* path, Error* error) {
  OwnedHandle file(platform);
  *error = file.openForReading(path);
  if (failed(*error)) return {};
  return readOpened(platform, file, error);
}

// Each entry of folder as the search gives it and its content, opened in
// the folder the search reads, or "<error N>" for one that does not open.
inline std::vector<std::pair<std::string, std::string>> entriesThrough(Platform& platform,
                                                                       const char* folder) {
  OwnedHandle search(platform);
  std::vector<std::pair<std::string, std::string>> entries;
  if (failed(search.openSearch(folder))) return entries;
  for (;;) {
    EntryName name;
    bool found = false;
    if (failed(platform.nextEntry(search.handle(), &name, &found)) || !found) break;
    OwnedHandle file(platform);
    Error error = file.openEntry(search.handle(), name);
    std::string content = failed(error) ? "" : readOpened(platform, file, &error);
    if (failed(error)) content = "<error " + std::to_string(error.number) + ">";
    entries.emplace_back(std::string(name.bytes, name.length), content);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The names of folder (the working folder unless given) as the
// platform's search gives them, sorted.
inline std::vector<std::string> listedThrough(Platform& platform, Error* error,
                                              const char* folder = ".") {
  OwnedHandle search(platform);
  std::vector<std::string> names;
  if (failed(*error = search.openSearch(folder))) return names;
  for (;;) {
    EntryName name;
    bool found = false;
    if (failed(*error = platform.nextEntry(search.handle(), &name, &found)) || !found) break;
    names.emplace_back(name.bytes, name.length);
  }
  std::sort(names.begin(), names.end());
  return names;
}
