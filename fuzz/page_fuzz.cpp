// Any table and directory give a page of the fixed structure: 16 lines plus 5
// per participant, each ending CR LF, and every text in its own cell.

#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/html_text.h"
#include "report/page.h"

namespace {

// Hands out the fuzzer's bytes as the fields of a table; zeros once they run out.
struct Bytes {
  const uint8_t* data;
  std::size_t size;
  uint8_t next() { return size == 0 ? 0 : (--size, *data++); }
  std::string text(std::size_t most) {
    std::string out;
    for (std::size_t n = next() % (most + 1); n > 0; --n) out += static_cast<char>(next());
    return out;
  }
  template <typename T>
  T number() {
    T value{};
    for (std::size_t i = 0; i < sizeof value; ++i) value = static_cast<T>((value << 8) | next());
    return value;
  }
};

ParticipantTable table;
Directory directory;
PageText page;

void fillDirectory(Bytes& in) {
  clearDirectory(directory);
  for (int n = in.next() % 8; n > 0; --n) {
    DirectoryEntry entry;
    assign(entry.key, in.text(8));
    assign(entry.displayName, in.text(50));
    assign(entry.email, in.text(50));
    addEntry(directory, entry);
  }
}

void fillTable(Bytes& in) {
  // Up to 1,023 participants, beyond a table of old, in a few bytes.
  resizeTable(table, in.next() | (in.next() & 3) << 8);
  for (int p = 1; p <= table.count; ++p) {
    Participant& participant = table.entries[p];
    participant = Participant{};
    // Often a directory key with an extension, so that links appear.
    std::string name = in.text(14);
    if ((in.next() & 1) && directory.count > 0) {
      name = std::string(view(directory.entries[1 + p % directory.count].key)) + ".TXT";
    }
    assign(participant.fileName, name);
    participant.total = in.number<int32_t>();
    for (int t = 1; t <= kMaxTests; ++t) {
      participant.results[t].status = static_cast<int16_t>(in.next() % 3);
      participant.results[t].code = static_cast<int16_t>(static_cast<int8_t>(in.next()));
    }
  }
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> all;
  while (!text.empty()) {
    std::size_t end = text.find("\r\n");
    FUZZ_CHECK(end != std::string_view::npos);
    std::string_view line = text.substr(0, end);
    FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    all.push_back(line);
    text.remove_prefix(end + 2);
  }
  return all;
}

std::string_view between(std::string_view line, std::string_view open, std::string_view close) {
  FUZZ_CHECK(line.starts_with(open) && line.ends_with(close));
  return line.substr(open.size(), line.size() - open.size() - close.size());
}

void checkNameCell(std::string_view cell) {
  static constexpr std::string_view kOpen = "<a href='mailto:", kMiddle = "'>", kClose = "</a>";
  if (!cell.starts_with(kOpen)) {
    FUZZ_CHECK(!holdsRawMarkupByte(cell));
    return;
  }
  std::string_view inner = between(cell, kOpen, kClose);
  std::size_t middle = inner.find(kMiddle);
  FUZZ_CHECK(middle != std::string_view::npos);
  FUZZ_CHECK(!holdsRawMarkupByte(inner.substr(0, middle)));
  FUZZ_CHECK(!holdsRawMarkupByte(inner.substr(middle + kMiddle.size())));
}

void checkMarks(std::string_view marks, int testCount) {
  int shown = testCount < 0 ? 0 : testCount > kMaxTests ? kMaxTests : testCount;
  FUZZ_CHECK(marks.size() == static_cast<std::size_t>(shown) * 8);
  for (int t = 0; t < shown; ++t) {
    std::string_view mark = marks.substr(static_cast<std::size_t>(t) * 8, 8);
    FUZZ_CHECK(mark.starts_with("&nbsp; "));
    FUZZ_CHECK(std::string_view(".TFO?").find(mark[7]) != std::string_view::npos);
  }
}

void checkRows(const std::vector<std::string_view>& all, const Settings& settings) {
  for (int p = 1; p <= table.count; ++p) {
    const std::string_view* row = &all[6 + static_cast<std::size_t>(p - 1) * 5];
    FUZZ_CHECK(row[0] == "<tr>" && row[4] == "</tr>");
    checkNameCell(between(row[1], "  <td align=\"left\" nowrap>", "</td>"));
    checkMarks(between(row[2],
                       "  <td align=\"center\" nowrap><font face=\"Courier New\" "
                       "style=\"font-size: x-small;\">",
                       "</font></td>"),
               settings.testCount);
    FUZZ_CHECK(between(row[3], " <td align=\"right\">", "</td>") ==
               std::to_string(table.entries[p].total));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  Settings settings{static_cast<int16_t>(static_cast<int8_t>(in.next())), 10, 5, 10};
  fillDirectory(in);
  fillTable(in);
  // In the table's own order, so that row p is entry p.
  std::vector<int> order(static_cast<std::size_t>(table.count));
  std::iota(order.begin(), order.end(), 1);
  formatPage(settings, table, order, directory, page);
  std::vector<std::string_view> all = lines(view(page));
  FUZZ_CHECK(all.size() == 16 + 5 * static_cast<std::size_t>(table.count));
  checkRows(all, settings);

  // The header and legend are the same bytes as those of the empty page.
  static PageText empty;
  static ParticipantTable none;
  resizeTable(none, 0);
  formatPage(settings, none, {}, directory, empty);
  std::vector<std::string_view> fixed = lines(view(empty));
  for (std::size_t i = 0; i < 6; ++i) FUZZ_CHECK(all[i] == fixed[i]);
  for (std::size_t i = 0; i < 10; ++i) FUZZ_CHECK(all[all.size() - 10 + i] == fixed[6 + i]);
  return 0;
}
