#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "platform/platform.h"

// The whole of the file at path, read through the platform a few bytes at
// a time, or what came before a failure; *error says how it went.
inline std::string readThrough(Platform& platform, const char* path, Error* error) {
  OwnedHandle file(platform);
  *error = file.openForReading(path);
  if (failed(*error)) return {};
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
