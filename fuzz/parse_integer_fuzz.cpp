// parseInteger must agree with a reference built on std::from_chars.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/integer.h"
#include "fuzz/fuzz_check.h"

namespace {

std::optional<int32_t> referenceParse(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  bool hexadecimal = !text.empty() && text[0] == '$';
  if (hexadecimal) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, hexadecimal ? 16 : 10);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (hexadecimal) {
    if (magnitude > UINT32_MAX) return std::nullopt;
    uint32_t pattern = static_cast<uint32_t>(magnitude);
    return static_cast<int32_t>(negative ? 0u - pattern : pattern);
  }
  if (negative) {
    if (magnitude > uint64_t{1} << 31) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  if (magnitude > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int32_t value = 0;
  bool ok = parseInteger(text, &value);
  std::optional<int32_t> expected = referenceParse(text);
  FUZZ_CHECK(ok == expected.has_value());
  FUZZ_CHECK(!ok || value == *expected);
  return 0;
}
