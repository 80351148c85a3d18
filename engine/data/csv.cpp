/*
 * Reads CSV text into records that remember their line, and builds from them a table whose rows
 * are as wide as its header. The parser makes one pass with a shared position and line counter,
 * and CsvTable::fromRecords then takes the first record as the header. A fault found on the way is
 * thrown as a CsvError, so no partial result is returned. The UTF-8 check works on the raw text
 * and is a separate step that parsing does not run, so a caller who wants it calls it before
 * parsing.
 */
#include "engine/data/csv.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/data/input_file.h"
#include "engine/data/utf8.h"

namespace ll {

// The base class is initialised first, so the message is built from `file` and `reason` before
// they are moved into the members.
CsvError::CsvError(std::string file, int line, std::string reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason),
      file_(std::move(file)),
      line_(line),
      reason_(std::move(reason)) {}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One pass over the text, tracking the line so that every error can name it.
class CsvParser {
 public:
  CsvParser(std::string_view text, const std::string& file) : text_(text), file_(file) {
    // Skipped, or the mark would become part of the first column's name.
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }

  std::vector<CsvRecord> parse() {
    std::vector<CsvRecord> records;
    while (!atEnd()) {
      // Each record consumes its own line end, so pos_ is at the start of a line here. A line
      // holding just a comma is not empty: it gives two empty cells.
      if (std::size_t length = lineEndLength()) {
        // An empty line: skipped, but counted so that later lines keep their numbers.
        pos_ += length;
        ++line_;
        continue;
      }
      records.push_back(parseRecord());
    }
    return records;
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }

  // 2 for CRLF, 1 for LF or a lone CR, 0 when pos_ is not at a line end.
  std::size_t lineEndLength() const {
    if (atEnd()) return 0;
    if (text_[pos_] == '\n') return 1;
    if (text_[pos_] != '\r') return 0;
    return pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
  }

  bool atFieldEnd() const { return atEnd() || text_[pos_] == ',' || lineEndLength() > 0; }

  CsvRecord parseRecord() {
    // Takes the line number now, because a quoted cell can move line_ on.
    CsvRecord record{line_, {}};
    for (;;) {
      // Runs once more after a trailing comma, so "a,b," gives three cells, the last one empty.
      record.cells.push_back(atEnd() || text_[pos_] != '"' ? parseUnquoted() : parseQuoted());
      if (atEnd() || text_[pos_] != ',') break;
      ++pos_;
    }
    pos_ += lineEndLength();
    ++line_;
    return record;
  }

  std::string parseUnquoted() {
    const std::size_t start = pos_;
    // Spaces are kept as part of the cell; nothing is trimmed.
    for (; !atFieldEnd(); ++pos_) {
      if (text_[pos_] == '"') fail(line_, "quote inside an unquoted field (quote the whole field)");
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string parseQuoted() {
    // Remembered because an unclosed quote is noticed only at the end of the text, perhaps many
    // lines later.
    const int openLine = line_;
    ++pos_;
    std::string cell;
    for (;;) {
      if (atEnd()) fail(openLine, "unclosed quote");
      // Inside quotes a line end is data and is kept as written, CRLF as two bytes. It still
      // counts as a line, so later records keep the right numbers.
      if (std::size_t length = lineEndLength()) {
        cell.append(text_.substr(pos_, length));
        pos_ += length;
        ++line_;
        continue;
      }
      const char c = text_[pos_++];
      if (c != '"') {
        cell.push_back(c);
      } else if (!atEnd() && text_[pos_] == '"') {
        cell.push_back('"');
        ++pos_;
      } else {
        break;
      }
    }
    if (!atFieldEnd()) {
      // A field that ran over lines to a quote that opens a field (after a comma or at a line's
      // start) was never closed where it began: that is where to look.
      const char before = text_[pos_ - 2];
      if (line_ != openLine && (before == ',' || before == '\n' || before == '\r')) {
        fail(openLine, "unclosed quote: the quoted field runs on to line " + std::to_string(line_) +
                           " (close it with \")");
      }
      fail(line_, "text after a closing quote (write a quote inside a field as \"\")");
    }
    return cell;
  }

  [[noreturn]] void fail(int line, std::string reason) const {
    throw CsvError(file_, line, std::move(reason));
  }

  std::string_view text_;
  // Held by reference, so the name must outlive the parser; parseCsv uses the parser up within one
  // expression.
  const std::string& file_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

std::string cellCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " cell" : " cells"); }

}  // namespace

std::vector<CsvRecord> parseCsv(std::string_view text, const std::string& fileNameForErrors) {
  return CsvParser(text, fileNameForErrors).parse();
}

std::string readCsvText(const std::string& path, std::size_t maxBytes) {
  try {
    return readFileText(path, maxBytes);
  } catch (const FileError& e) {
    throw CsvError(path, 0, e.reason());
  }
}

std::vector<CsvRecord> readCsvFile(const std::string& path, std::size_t maxBytes) {
  return parseCsv(readCsvText(path, maxBytes), path);
}

void requireUtf8Sheet(std::string_view text, const std::string& fileNameForErrors) {
  // Tested first, so that such a sheet gets an error naming its encoding and not one about a
  // single byte.
  if (looksLikeUtf16(text)) {
    throw CsvError(fileNameForErrors, 1, "the sheet is UTF-16, not UTF-8: save it as UTF-8");
  }
  std::optional<TextFault> fault = findTextFault(text);
  if (!fault) return;
  // The line as the reader counts them (CRLF, LF or a lone CR), the column in characters.
  int line = 1;
  int column = 1;
  // Starts after the byte order mark, which would otherwise count as a column.
  for (std::size_t i = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; i < fault->offset; ++i) {
    const char c = text[i];
    // The CR of a CRLF is passed over and its LF counts, so the pair moves the line on once.
    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
      // Continuation bytes are not counted: with a, a comma and a two-byte é before the fault, the
      // column is 4.
      ++column;
    }
  }
  throw CsvError(fileNameForErrors, line,
                 "column " + std::to_string(column) + ": " + fault->reason + "; the sheet must be UTF-8 text");
}

CsvTable CsvTable::fromRecords(std::vector<CsvRecord> records, const std::string& file,
                               const std::vector<std::string>& requiredColumns) {
  // Text with nothing but empty lines ends up here too, as the parser skips them.
  if (records.empty()) throw CsvError(file, 1, "the sheet is empty, it needs a header row");
  CsvTable table;
  // Not necessarily 1, since empty lines may come before the header.
  table.headerLine_ = records.front().line;
  table.header_ = std::move(records.front().cells);
  records.erase(records.begin());
  table.rows_ = std::move(records);

  const std::vector<std::string>& header = table.header_;
  for (auto it = header.begin(); it != header.end(); ++it) {
    // Searches only the names before `it` and returns `it` when there is no match. In a,b,a the
    // third name finds the first. Two columns with empty names count as duplicates as well.
    if (std::find(header.begin(), it, *it) != it) {
      throw CsvError(file, table.headerLine_, "duplicate column '" + *it + "'");
    }
  }
  for (const std::string& name : requiredColumns) {
    if (table.column(name) < 0) throw CsvError(file, table.headerLine_, "missing column '" + name + "'");
  }
  for (const CsvRecord& row : table.rows_) {
    // Once this holds for each row, an index that column() finds is valid in all of them.
    if (row.cells.size() != header.size()) {
      throw CsvError(
          file, row.line,
          "row has " + cellCount(row.cells.size()) + ", the header has " + std::to_string(header.size()));
    }
  }
  return table;
}

// The match is exact, case and spaces included. Check for -1 before using the result as an index.
int CsvTable::column(std::string_view name) const {
  auto it = std::find(header_.begin(), header_.end(), name);
  return it == header_.end() ? -1 : static_cast<int>(it - header_.begin());
}

}  // namespace ll
