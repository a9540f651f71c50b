#include "base/tsv.h"

#include "base/integer.h"
#include "base/printable.h"

namespace {

// The escape for a byte that would split a line or a field.
const char* namedEscape(char c) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      return nullptr;
  }
}

}  // namespace

void appendTsvField(std::string& line, std::string_view field) {
  if (line.empty() && field.starts_with('#')) {
    line += "\\x23";
    field.remove_prefix(1);
  }
  while (!field.empty()) {
    std::size_t split = field.find_first_of("\t\n\r");
    // A field has at most 50 bytes, and each becomes at most four.
    Message piece{};
    appendPrintable(piece, field.substr(0, split));
    line += view(piece);
    if (split == std::string_view::npos) return;
    line += namedEscape(field[split]);
    field.remove_prefix(split + 1);
  }
}

std::string decodeTsvField(std::string_view written) {
  std::string field;
  for (std::size_t at = 0; at < written.size(); ++at) {
    char c = written[at];
    char next = at + 1 < written.size() ? written[at + 1] : '\0';
    if (c != '\\' || next == '\0') {
      field += c;
    } else if (next == '\\') {
      field += '\\';
      ++at;
    } else if (next == 't' || next == 'n' || next == 'r') {
      field += next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
      ++at;
    } else if (next == 'x' && at + 3 < written.size() && hexDigitValue(written[at + 2]) >= 0 &&
               hexDigitValue(written[at + 3]) >= 0) {
      field +=
          static_cast<char>(hexDigitValue(written[at + 2]) * 16 + hexDigitValue(written[at + 3]));
      at += 3;
    } else {
      field += c;
    }
  }
  return field;
}

std::vector<TsvLine> tsvDataLines(std::string_view text) {
  std::vector<TsvLine> all;
  for (int number = 1; !text.empty(); ++number) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && !(number == 1 && line.front() == '#')) all.push_back({number, line});
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return all;
}

std::vector<std::string> tsvFields(std::string_view line) {
  std::vector<std::string> fields;
  for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
    fields.push_back(decodeTsvField(line.substr(0, tab)));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(decodeTsvField(line));
  return fields;
}
