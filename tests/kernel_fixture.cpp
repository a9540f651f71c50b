#include "tests/kernel_fixture.h"

#include <fstream>

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool KernelTest::haveStrace() {
  strace_ = findOrInstallTool("strace", "strace");
  return !strace_.empty();
}

RunResult KernelTest::traced(const std::vector<std::string>& straceOptions,
                             const std::vector<std::string>& arguments, const std::string& tool,
                             int ignoredSignal) {
  RunOptions options;
  options.binary = strace_;
  options.ignoredSignal = ignoredSignal;
  // LeakSanitizer cannot work under ptrace; the sanitizer build turns it off here.
  options.arguments = {"-E", "ASAN_OPTIONS=detect_leaks=0"};
  options.arguments.insert(options.arguments.end(), straceOptions.begin(), straceOptions.end());
  options.arguments.push_back(tool);
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return runProgramIn(work(), options);
}

RunResult KernelTest::run(const std::vector<std::string>& arguments) {
  RunOptions options;
  options.arguments = arguments;
  return runProgramIn(work(), options);
}

int findCall(const std::vector<std::string>& lines, const std::string& call,
             const std::vector<std::string>& parts, int from) {
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    if (!line.starts_with(call + "(")) continue;
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) return i;
  }
  return -1;
}

std::string returned(const std::string& line) { return line.substr(line.rfind("= ") + 2); }
std::string firstArgument(const std::string& line) {
  std::size_t open = line.find('(');
  return line.substr(open + 1, line.find(',', open) - open - 1);
}
