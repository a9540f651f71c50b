// The floor of a run: the system calls that scoreboard makes on the bench's
// contest, made through the same platform layer, in the same order, and no
// other work. It reads the directory file to its end, replaces index.htm
// around a scan of the working folder that reads one buffer of each
// result file (as much as a run reads of the bench's files, each of which
// fits in one), and writes as many bytes as a run's page has. Run it in a
// contest's working folder:
//
//   bench_floor PAGE_BYTES

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/owners.h"
#include "platform/replacement.h"
#include "platform/system_platform.h"
#include "results/scan.h"

namespace {

unsigned char buffer[4096];

// The floor makes a run's calls; how each ends is no part of what it measures.
void ignore(const Error&) {}

void readToEnd(Platform& platform, const char* path) {
  OwnedHandle file(platform);
  if (failed(file.openForReading(path))) return;
  for (std::size_t got = 1; got > 0;) {
    if (failed(platform.read(file.handle(), buffer, sizeof buffer, &got))) return;
  }
  ignore(file.close());
}

void readOneBuffer(Platform& platform, const char* path) {
  OwnedHandle file(platform);
  if (failed(file.openForReading(path))) return;
  std::size_t got = 0;
  ignore(platform.read(file.handle(), buffer, sizeof buffer, &got));
  ignore(file.close());
}

void readResults(Platform& platform) {
  OwnedHandle search(platform);
  if (failed(search.openSearch())) return;
  for (;;) {
    EntryName name;
    bool found = false;
    if (failed(platform.nextEntry(search.handle(), &name, &found)) || !found) return;
    if (isResultFileName(std::string_view(name.bytes, name.length)))
      readOneBuffer(platform, name.bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 0;
  // Left as the system gives it: writing it first would be work a run does not do.
  std::unique_ptr<char[]> page(new char[size]);
  Platform& platform = systemPlatform();
  readToEnd(platform, "../db.dat");
  Replacement replacement(platform);
  if (failed(beginReplacement(replacement, "index.htm", MissingTarget::kCreateEmpty))) return 1;
  readResults(platform);
  return failed(finishReplacement(replacement, page.get(), size)) ? 1 : 0;
}
