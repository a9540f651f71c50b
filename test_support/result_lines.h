#pragma once

#include <string>

// A result file's content: passed tests, then failed ones (time limit
// exceeded), in the two line ends judges write.
inline std::string resultLines(int passed, int failed) {
  std::string content;
  for (int i = 0; i < passed; ++i) content += "1 0 0\n";
  for (int i = 0; i < failed; ++i) content += "0 0 -1\r\n";
  return content;
}
