/*
 * Turns argv into the four settings of a run, and words the complaints about a bad argument or a
 * wrong count. readCommandLine writes the defaults first, looks for a lone help or version
 * request, then splits the texts and parses them when there are exactly four. Its CommandLine
 * result is what the describing functions take as input.
 */
#include "programs/common/command_line.h"

#include <cstddef>
#include <cstdint>

#include "base/integer.h"

namespace {

// Compared as unsigned, so bytes from 128 up belong to arguments even where char is signed. The
// final NUL fails the test, which ends the scan of a word.
bool isArgumentByte(char c) { return static_cast<unsigned char>(c) > 32; }

constexpr int kSettingCount = 4;

// Counts every argument but keeps only the first five, enough to tell
// "exactly four" from any other count.
int splitArguments(int argc, const char* const* argv, std::string_view (&arguments)[5]) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const char* p = argv[i];
    while (*p != '\0') {
      while (*p != '\0' && !isArgumentByte(*p)) ++p;
      const char* start = p;
      while (isArgumentByte(*p)) ++p;
      // Only separators were left: in "7\n" the second pass reaches the NUL without finding a
      // word, and nothing is counted.
      if (p == start) continue;
      if (count <= kSettingCount)
        arguments[count] = std::string_view(start, static_cast<std::size_t>(p - start));
      ++count;
    }
  }
  return count;
}

bool readSetting(std::string_view argument, int16_t* setting) {
  int32_t value;
  // The range check comes before the narrowing cast, so no value is cut to fit: 32768 is refused
  // and does not become -32768.
  if (!parseIntegerIn(argument, INT16_MIN, INT16_MAX, &value)) return false;
  *setting = static_cast<int16_t>(value);
  return true;
}

}  // namespace

// On a bad argument, settings already holds the ones before it: "12 six 5 10" leaves testCount at
// 12. Check badArgument before using them. badText points into argv's texts, which must outlive
// the result.
CommandLine readCommandLine(int argc, const char* const* argv, Settings* settings) {
  *settings = kDefaultSettings;
  // Only as the one argument: any other count of arguments means the defaults.
  CommandLine line = {argc == 2 ? requestOf(argv[1]) : Request::kNone, 0, 0, {}};
  if (line.request != Request::kNone) return line;
  std::string_view arguments[kSettingCount + 1];
  line.count = splitArguments(argc, argv, arguments);
  if (line.count != kSettingCount) return line;
  // This order gives the arguments their meaning; appendSettings must list the fields in the same
  // order.
  int16_t* fields[kSettingCount] = {&settings->testCount, &settings->firstTierLast,
                                    &settings->firstTierPoints, &settings->secondTierPoints};
  for (int i = 0; i < kSettingCount; ++i) {
    if (!readSetting(arguments[i], fields[i])) {
      line.badArgument = i + 1;
      line.badText = arguments[i];
      return line;
    }
  }
  return line;
}

void describeBadArgument(Message& out, const CommandLine& line) {
  append(out, "argument ");
  appendNumber(out, line.badArgument);
  append(out, ": ");
  appendQuoted(out, line.badText);
  append(out, " is not an integer from ");
  appendSixteenBitRange(out);
}

void appendSixteenBitRange(Message& out) {
  appendNumber(out, INT16_MIN);
  append(out, " to ");
  appendNumber(out, INT16_MAX);
}

void appendSettings(Message& out, const Settings& settings) {
  const int16_t values[kSettingCount] = {settings.testCount, settings.firstTierLast,
                                         settings.firstTierPoints, settings.secondTierPoints};
  for (int i = 0; i < kSettingCount; ++i) {
    if (i > 0) append(out, " ");
    appendNumber(out, values[i]);
  }
}

// A help or version request carries count 0, so it gets no warning either.
bool describeArgumentCount(Message& out, const CommandLine& line) {
  if (line.count == 0 || line.count == kSettingCount) return false;
  appendNumber(out, line.count);
  append(out, line.count == 1 ? " argument given" : " arguments given");
  append(out, ", a run takes ");
  appendNumber(out, kSettingCount);
  append(out, " or none: scoring with the defaults ");
  appendSettings(out, kDefaultSettings);
  return true;
}
