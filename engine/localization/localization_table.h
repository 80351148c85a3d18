#pragma once
// Every text the user reads, by key, in each language of the sheet. The sheet is CSV with the
// header `Key,<language>,<language>...`, one key per row; it is checked whole when loaded, so a
// typo in it stops the start with the file and line instead of showing a wrong text later.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/data/csv.h"

namespace ll {

class LocalizationTable {
 public:
  // Throws CsvError (file, line, reason) for a malformed sheet: one that is not UTF-8 text (the
  // line and column of the first bad byte), whose header lacks one of `requiredLanguages`, or that
  // the CSV reader refuses.
  static LocalizationTable fromCsv(std::string_view text, const std::string& file,
                                   const std::vector<std::string>& requiredLanguages = {});
  // The same for a file, read as readCsvFile reads one (a regular file within its size limit).
  static LocalizationTable load(const std::string& path, const std::vector<std::string>& requiredLanguages = {});

  // In the order of the sheet's columns.
  const std::vector<std::string>& languages() const { return languages_; }
  // The first language column until set otherwise.
  const std::string& currentLanguage() const { return languages_[current_]; }
  // An unknown name throws std::invalid_argument naming the known languages. Setting the language
  // it already has still raises languageChanged, so listeners can use it to refresh.
  void setCurrentLanguage(const std::string& name);

  bool hasKey(std::string_view key) const { return rows_.find(key) != rows_.end(); }
  // The text of `key` in the current language. An empty cell returns "" and raises emptyText; a
  // key the sheet lacks returns the key itself, so the screen still shows something, and raises
  // missingKey.
  std::string localize(std::string_view key) const;
  std::size_t size() const { return rows_.size(); }

  Event<const std::string&> languageChanged;  // the new language name
  // Raised from localize, which is const: looking a text up does not change the table.
  mutable Event<const std::string&> missingKey;  // the key the sheet lacks
  mutable Event<const std::string&, const std::string&> emptyText;  // the key, the language

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };

  LocalizationTable() = default;
  static LocalizationTable fromRecords(std::vector<CsvRecord> records, const std::string& file,
                                       const std::vector<std::string>& requiredLanguages);

  std::vector<std::string> languages_;
  std::size_t current_ = 0;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> rows_;  // key -> row index
  std::vector<std::vector<std::string>> texts_;                                  // [language][row]
};

}  // namespace ll
