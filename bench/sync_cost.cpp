// Times replacing a page of SIZE bytes in DIR the way the tool does, with and
// without the flush to disk before the rename, to show what durability costs.
//
//   sync_cost DIR SIZE RUNS

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double replaceOnce(const std::string& dir, const std::string& page, bool flush) {
  std::string temporary = dir + "/.sync-cost.tmp";
  std::string target = dir + "/sync-cost.htm";
  auto start = std::chrono::steady_clock::now();
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()))
    std::exit(1);
  if (flush && fsync(fd) != 0) std::exit(1);
  if (close(fd) != 0 || rename(temporary.c_str(), target.c_str()) != 0) std::exit(1);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: sync_cost DIR SIZE RUNS\n");
    return 2;
  }
  std::string dir = argv[1];
  std::string page(static_cast<std::size_t>(std::atol(argv[2])), 'x');
  int runs = std::atoi(argv[3]);
  std::vector<double> withSync, withoutSync;
  for (int i = 0; i < runs; ++i) {
    withSync.push_back(replaceOnce(dir, page, true));
    withoutSync.push_back(replaceOnce(dir, page, false));
  }
  unlink((dir + "/sync-cost.htm").c_str());
  std::printf("%.0f %.0f\n", median(withSync), median(withoutSync));
  return 0;
}
