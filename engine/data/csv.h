#pragma once
// CSV as authors save it from a spreadsheet: UTF-8, comma separated, fields optionally quoted with
// `"` (a quote inside written as `""`), quoted fields may span lines, CRLF, LF or lone CR line ends, an
// optional byte order mark. Malformed input is refused with the file and line, never guessed at.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ll {

struct CsvRecord {
  int line = 0;  // 1-based line on which the record starts
  std::vector<std::string> cells;
};

// A malformed or unreadable sheet. what() is "FILE:LINE: REASON"; line 0 means the whole file.
class CsvError : public std::runtime_error {
 public:
  CsvError(std::string file, int line, std::string reason);

  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string reason_;
};

// Splits `text` into records. Cells are kept byte for byte (newlines inside quotes included);
// completely empty lines outside quotes are skipped. `fileNameForErrors` only names the errors.
std::vector<CsvRecord> parseCsv(std::string_view text, const std::string& fileNameForErrors);

// The most a sheet read from a file may hold: far more than any sheet a person writes, little
// enough that a link to an endless device is refused at once.
constexpr std::size_t kMaxCsvFileBytes = std::size_t{16} << 20;

// Reads the file and parses it. A file that cannot be read, is not a regular file or holds more
// than `maxBytes` throws CsvError(path, 0, ...).
std::vector<CsvRecord> readCsvFile(const std::string& path, std::size_t maxBytes = kMaxCsvFileBytes);

// The bytes of a sheet file, refused as readCsvFile refuses them.
std::string readCsvText(const std::string& path, std::size_t maxBytes = kMaxCsvFileBytes);

// Refuses text that is not UTF-8, or holds a NUL byte, with the line and the column (in
// characters) of the first bad byte; a sheet saved as UTF-16 is told so.
void requireUtf8Sheet(std::string_view text, const std::string& fileNameForErrors);

// Records under a header row, checked once so that sheet readers can index cells without bounds
// checks: every required column is present, no column name repeats, and every row has exactly
// as many cells as the header.
class CsvTable {
 public:
  static CsvTable fromRecords(std::vector<CsvRecord> records, const std::string& file,
                              const std::vector<std::string>& requiredColumns);

  // The index of the column with this header name, or -1 when there is none.
  int column(std::string_view name) const;
  const std::vector<std::string>& header() const { return header_; }
  int headerLine() const { return headerLine_; }
  // The records after the header.
  const std::vector<CsvRecord>& rows() const { return rows_; }

 private:
  std::vector<std::string> header_;
  int headerLine_ = 0;
  std::vector<CsvRecord> rows_;
};

}  // namespace ll
