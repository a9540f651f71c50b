// Writes a contest for the benchmark: COUNT result files of 20 tests in DIR/work,
// with mixed outcomes and line ends, and a directory file of COUNT records in DIR.
// With PARTS, a whole contest instead: the same COUNT participants in each of
// PARTS parts, DIR/p1 to DIR/pPARTS, each with result files of its own, and
// DIR/contest.tsv naming the parts, each scored with the defaults.
//
//   make_contest DIR COUNT [PARTS]

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "test_support/directory_record.h"

namespace {

const char* const kSyllables[] = {"an", "be", "co", "da", "el", "fi", "go", "ha", "is",
                                  "jo", "ka", "li", "mo", "ne", "or", "pa", "qu", "ra"};

// Keys like the names judges use, of one to four syllables: the digits of
// index in base 18, so that every index up to the most participants has a
// key of its own within the key's eight bytes.
std::string participantKey(int index) {
  std::string key;
  int n = index;
  do {
    key += kSyllables[n % 18];
    n /= 18;
  } while (n > 0);
  return key;
}

std::string resultFile(std::mt19937& random, int index) {
  static const char* const kLineEnds[] = {"\r\n", "\n", "\r\n", "\r"};
  const char* lineEnd = kLineEnds[index % 4];
  std::string content;
  for (int test = 1; test <= 20; ++test) {
    bool passed = random() % 100 < 65;
    int milliseconds = static_cast<int>(random() % 2000);
    int code = passed ? 0 : static_cast<int>(random() % 3) - 1;
    content += std::to_string(passed ? 1 : 0) + " " + std::to_string(milliseconds) + " " +
               std::to_string(code) + lineEnd;
  }
  return content;
}

std::string participantRecord(const std::string& key, int index) {
  std::string name = key;
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return directoryRecord(key,
                         name + " " + std::string(1, static_cast<char>('A' + index % 26)) + ".",
                         key + "@contest.example.org");
}

bool writeFile(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  return std::fclose(file) == 0 && ok;
}

// COUNT result files in folder, one a participant.
bool writeResultFiles(std::mt19937& random, const std::string& folder, int count) {
  for (int i = 0; i < count; ++i) {
    std::string fileName = participantKey(i + 1);
    for (char& c : fileName) c = static_cast<char>(c - 'a' + 'A');
    if (!writeFile(folder + "/" + fileName + ".TXT", resultFile(random, i))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "Usage: make_contest DIR COUNT [PARTS]\n");
    return 2;
  }
  std::string dir = argv[1];
  int count = std::atoi(argv[2]);
  std::mt19937 random(20261223);
  std::string records;
  for (int i = 0; i < count; ++i) records += participantRecord(participantKey(i + 1), i);
  if (!writeFile(dir + "/db.dat", records)) return 1;
  if (argc == 3) return writeResultFiles(random, dir + "/work", count) ? 0 : 1;
  std::string contest = "# folder\ttitle\targuments\n";
  for (int part = 1; part <= std::atoi(argv[3]); ++part) {
    // (GCC 12 takes "p" + std::to_string(part) for an overlapping copy: -Wrestrict.)
    std::string folder = std::string("p").append(std::to_string(part));
    contest += folder + "\tPart " + std::to_string(part) + "\t\n";
    if (mkdir((dir + "/" + folder).c_str(), 0755) != 0) return 1;
    if (!writeResultFiles(random, dir + "/" + folder, count)) return 1;
  }
  return writeFile(dir + "/contest.tsv", contest) ? 0 : 1;
}
