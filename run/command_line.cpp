/*
 * Turns the command line into the four 16-bit settings of a run. The argv texts are first cut into
 * words and counted; only a count of exactly four sends each word through the integer parser into
 * its field, in order.
 */
#include "run/command_line.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/integer.h"

namespace {

// The cast keeps bytes from 128 up, negative where char is signed, inside arguments.
bool isArgumentByte(char c) { return static_cast<unsigned char>(c) > 32; }

constexpr int kSettingCount = 4;

// Collects the first five arguments, enough to tell "exactly four" from any other count.
int splitArguments(int argc, const char* const* argv, std::string_view (&arguments)[5]) {
  int count = 0;
  for (int i = 1; i < argc && count <= kSettingCount; ++i) {
    const char* p = argv[i];
    while (*p != '\0' && count <= kSettingCount) {
      while (*p != '\0' && !isArgumentByte(*p)) ++p;
      const char* start = p;
      while (isArgumentByte(*p)) ++p;
      // Trailing blanks and empty texts leave p at start and add nothing.
      if (p != start)
        arguments[count++] = std::string_view(start, static_cast<std::size_t>(p - start));
    }
  }
  return count;
}

bool readSetting(std::string_view argument, int16_t* setting) {
  int32_t value;
  if (!parseInteger(argument, &value) || value < INT16_MIN || value > INT16_MAX) return false;
  *setting = static_cast<int16_t>(value);
  return true;
}

}  // namespace

bool readSettings(int argc, const char* const* argv, Settings* settings) {
  *settings = kDefaultSettings;
  std::string_view arguments[kSettingCount + 1];
  if (splitArguments(argc, argv, arguments) != kSettingCount) return true;
  int16_t* fields[kSettingCount] = {&settings->testCount, &settings->firstTierLast,
                                    &settings->firstTierPoints, &settings->secondTierPoints};
  for (int i = 0; i < kSettingCount; ++i) {
    // A bad third argument returns with the first two fields already replaced.
    if (!readSetting(arguments[i], fields[i])) return false;
  }
  return true;
}
