// Any directory file loads as its whole records or stops with the right error,
// and the Name cell never lets a byte of a name or address out of its place.

#include <cstdint>
#include <string>

#include "directory/directory.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/html_text.h"
#include "report/name_cell.h"
#include "test_support/fake_platform.h"

namespace {

Directory directory;

std::string field(const std::string& record, std::size_t offset, std::size_t capacity) {
  std::size_t length = static_cast<unsigned char>(record[offset]);
  return record.substr(offset + 1, length < capacity ? length : capacity);
}

bool sameIgnoringAsciiCase(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? a[i] - 32 : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? b[i] - 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

void checkLoad(const std::string& content, int error, uint16_t position) {
  std::size_t records = content.size() / kRecordSize;
  bool partial = content.size() % kRecordSize != 0;
  std::size_t most = kMaxDirectoryEntries;
  if (records > most || (records == most && partial)) {
    FUZZ_CHECK(error == kBeyondLimit && position == most + 1);
  } else if (partial) {
    FUZZ_CHECK(error == kShortRecord && position == records + 1);
  } else {
    FUZZ_CHECK(error == kNoError);
    FUZZ_CHECK(directory.count == static_cast<int16_t>(records));
  }
}

void checkEntries(const std::string& content) {
  for (int p = 1; p <= directory.count; ++p) {
    std::string record = content.substr((p - 1) * kRecordSize, kRecordSize);
    FUZZ_CHECK(view(directory.entries[p].key) == field(record, 0, 8));
    FUZZ_CHECK(view(directory.entries[p].displayName) == field(record, 9, 50));
    FUZZ_CHECK(view(directory.entries[p].email) == field(record, 60, 50));
  }
}

void checkNameCell(std::string_view fileName) {
  Participant participant{};
  assign(participant.fileName, fileName);
  std::string_view stored = view(participant.fileName);
  int expected = 0;
  std::string_view base = stored.substr(0, stored.size() < 4 ? 0 : stored.size() - 4);
  for (int p = 1; p <= directory.count; ++p) {
    if (sameIgnoringAsciiCase(std::string(view(directory.entries[p].key)), base)) expected = p;
  }
  FUZZ_CHECK(findEntry(directory, stored) == expected);

  NameCellText cellText = nameCell(directory, participant);
  std::string_view cell = view(cellText);
  if (expected == 0) {
    FUZZ_CHECK(cell == escapedForPage(stored));
    FUZZ_CHECK(!holdsRawMarkupByte(cell));
    return;
  }
  static constexpr std::string_view kOpen = "<a href='mailto:", kMiddle = "'>", kClose = "</a>";
  FUZZ_CHECK(cell.starts_with(kOpen) && cell.ends_with(kClose));
  std::string_view inner = cell.substr(kOpen.size(), cell.size() - kOpen.size() - kClose.size());
  std::size_t middle = inner.find(kMiddle);
  FUZZ_CHECK(middle != std::string_view::npos);
  const DirectoryEntry& entry = directory.entries[expected];
  std::string_view email = inner.substr(0, middle);
  std::string_view displayName = inner.substr(middle + kMiddle.size());
  FUZZ_CHECK(email == escapedForPage(view(entry.email)) && !holdsRawMarkupByte(email));
  FUZZ_CHECK(displayName == escapedForPage(view(entry.displayName)) &&
             !holdsRawMarkupByte(displayName));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::size_t nameLength = data[0] % 20;
  if (size < 2 + nameLength) return 0;
  std::string_view fileName(reinterpret_cast<const char*>(data + 2), nameLength);
  std::string once(reinterpret_cast<const char*>(data + 2 + nameLength), size - 2 - nameLength);
  // Now and then hundreds of copies, so that the index grows past its first slots.
  std::string content;
  std::size_t copies = data[0] >= 240 ? 1 + (data[0] - 240u) * 32 : 1;
  for (; copies > 0; --copies) content += once;

  FakePlatform platform;
  platform.addFile("../db.dat", content);
  platform.readLimit = 1 + data[1] * 2;
  Error loaded = loadDirectory(platform, directory);
  int error = loaded.number;
  checkLoad(content, error, loaded.position);
  FUZZ_CHECK(platform.openHandles() == 0);
  if (error != kNoError) return 0;
  checkEntries(content);
  checkNameCell(fileName);
  return 0;
}
