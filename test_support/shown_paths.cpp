/*
 * Rewrites only the listed paths to the system's separator; other slashes in the text stay.
 */
#include "test_support/shown_paths.h"

#include <algorithm>

#include "platform/system_words.h"

std::string withShownPaths(std::string words, std::initializer_list<std::string_view> paths) {
  for (std::string_view path : paths) {
    std::string shown(path);
    std::replace(shown.begin(), shown.end(), '/', kPathSeparator);
    // Resuming after the replacement keeps the loop finite where the separator is '/' and shown
    // equals path.
    for (std::size_t at = words.find(path); at != std::string::npos;
         at = words.find(path, at + shown.size()))
      words.replace(at, path.size(), shown);
  }
  return words;
}
