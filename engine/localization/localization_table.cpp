/*
 * Builds a table of texts from a CSV sheet and answers lookups by key. load and fromCsv both end
 * in fromRecords, which checks header and keys and throws before a table is returned. Texts are
 * stored per language, and rows_ maps a key to a row index that all languages share. current_
 * selects the language localize reads, so switching language changes one index and then notifies
 * listeners.
 */
#include "engine/localization/localization_table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/data/csv.h"

namespace ll {

LocalizationTable LocalizationTable::fromCsv(std::string_view text, const std::string& file,
                                             const std::vector<std::string>& requiredLanguages) {
  // Runs before parsing, so a sheet in the wrong encoding is reported as that rather than as
  // broken CSV.
  requireUtf8Sheet(text, file);
  return fromRecords(parseCsv(text, file), file, requiredLanguages);
}

LocalizationTable LocalizationTable::load(const std::string& path, const std::vector<std::string>& requiredLanguages) {
  return fromCsv(readCsvText(path), path, requiredLanguages);
}

LocalizationTable LocalizationTable::fromRecords(std::vector<CsvRecord> records, const std::string& file,
                                                 const std::vector<std::string>& requiredLanguages) {
  // Checked before the table's own checks so that a wrong header gets this message rather than
  // "missing column 'Key'" when Key is merely misplaced.
  if (!records.empty() && records.front().cells.front() != "Key") {
    throw CsvError(file, records.front().line,
                   "the header must start with 'Key', found '" + records.front().cells.front() + "'");
  }
  // From here each row has as many cells as the header, which the unchecked indexing below relies
  // on.
  CsvTable table = CsvTable::fromRecords(std::move(records), file, {"Key"});

  LocalizationTable result;
  const std::vector<std::string>& header = table.header();
  // Column 0 is the key, so language n sits in cell n + 1.
  result.languages_.assign(header.begin() + 1, header.end());
  if (result.languages_.empty()) {
    throw CsvError(file, table.headerLine(), "no language columns after 'Key'");
  }
  for (const std::string& language : result.languages_) {
    if (language.empty()) throw CsvError(file, table.headerLine(), "a language column has no name");
  }
  // A misspelt language would leave a toggle that switches to nothing.
  for (const std::string& language : requiredLanguages) {
    if (std::find(result.languages_.begin(), result.languages_.end(), language) != result.languages_.end()) continue;
    std::string wanted = "Key";
    // The message lists the whole required header, not just the first missing name.
    for (const std::string& name : requiredLanguages) wanted += ", " + name;
    std::string found;
    for (const std::string& name : header) found += (found.empty() ? "" : ",") + name;
    throw CsvError(file, table.headerLine(),
                   "missing column '" + language + "': the header must name " + wanted + " (it is " + cutForMessage(found) + ")");
  }

  const std::vector<CsvRecord>& rows = table.rows();
  result.texts_.assign(result.languages_.size(), {});
  for (std::vector<std::string>& texts : result.texts_) texts.reserve(rows.size());
  result.rows_.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CsvRecord& row = rows[i];
    const std::string& key = row.cells.front();
    if (key.empty()) throw CsvError(file, row.line, "empty key");
    // emplace leaves an existing entry alone, so on a duplicate the iterator gives the first row's
    // index and thus its line.
    auto [it, fresh] = result.rows_.emplace(key, i);
    if (!fresh) {
      throw CsvError(file, row.line,
                     "duplicate key '" + key + "', first on line " + std::to_string(rows[it->second].line));
    }
    // One text per language is added for each row, empty ones included, so position i in each list
    // belongs to row i.
    for (std::size_t language = 0; language < result.languages_.size(); ++language) {
      result.texts_[language].push_back(row.cells[language + 1]);
    }
  }
  return result;
}

void LocalizationTable::setCurrentLanguage(const std::string& name) {
  auto it = std::find(languages_.begin(), languages_.end(), name);
  // An unknown name throws before current_ changes, so the previous language stays in use.
  if (it == languages_.end()) {
    std::string known;
    for (const std::string& language : languages_) known += (known.empty() ? "" : ", ") + language;
    throw std::invalid_argument("unknown language '" + name + "'; the sheet has " + known);
  }
  // Updated before the event, so a listener that calls localize already gets the new language.
  current_ = static_cast<std::size_t>(it - languages_.begin());
  languageChanged.invoke(languages_[current_]);
}

std::string LocalizationTable::localize(std::string_view key) const {
  // The transparent hash and comparison let a string_view be looked up without building a string.
  auto it = rows_.find(key);
  if (it != rows_.end()) {
    const std::string& text = texts_[current_][it->second];
    // An empty cell is reported but still returned as empty; the key is shown only when its row is
    // absent.
    if (text.empty()) emptyText.invoke(it->first, languages_[current_]);
    return text;
  }
  // The event takes a std::string, so one copy of the key serves both it and the result.
  std::string shown(key);
  missingKey.invoke(shown);
  return shown;
}

}  // namespace ll
