#pragma once

#include <string>

// One 111-byte record of the directory file, written out by hand from its
// layout, each text's area filled out with filler after the text. A length
// given explicitly may claim more bytes than the text has.
inline std::string directoryRecord(const std::string& key, const std::string& displayName,
                                   const std::string& email, int keyLength = -1,
                                   int displayNameLength = -1, int emailLength = -1,
                                   char filler = '#') {
  std::string bytes(111, filler);
  auto put = [&bytes](std::size_t offset, const std::string& text, int length) {
    bytes[offset] = static_cast<char>(length < 0 ? static_cast<int>(text.size()) : length);
    bytes.replace(offset + 1, text.size(), text);
  };
  put(0, key.substr(0, 8), keyLength);
  put(9, displayName.substr(0, 50), displayNameLength);
  put(60, email.substr(0, 50), emailLength);
  return bytes;
}

// The record as scoreboard-directory build writes it: zeros after each text.
inline std::string writtenRecord(const std::string& key, const std::string& displayName,
                                 const std::string& email) {
  return directoryRecord(key, displayName, email, -1, -1, -1, '\0');
}

// count records of keys "K0", "K1", ..., each with the display name "N" and
// the address "E".
inline std::string directoryRecords(int count) {
  std::string all;
  // (GCC 12 takes "K" + std::to_string(i) for an overlapping copy: -Wrestrict.)
  for (int i = 0; i < count; ++i)
    all += directoryRecord(std::string("K").append(std::to_string(i)), "N", "E");
  return all;
}
