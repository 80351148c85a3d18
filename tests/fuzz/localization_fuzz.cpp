// The localization sheet is edited by authors: any text is either a table whose every cell reads
// back through localize, or one CsvError naming a line of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/csv.h"
#include "engine/localization/localization_table.h"
#include "tests/fuzz/fuzz_check.h"

using namespace ll;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "fuzz.csv";
  const int lines = fuzz::countLines(text);
  std::optional<LocalizationTable> table;
  try {
    table = LocalizationTable::fromCsv(text, file);
  } catch (const CsvError& e) {
    fuzz::checkRefusal(e, text, file, 0, lines);
    return 0;
  }
  // A sheet the table took is well-formed CSV: its cells are the table's texts, row by row.
  const std::vector<CsvRecord> records = parseCsv(text, file);
  LL_FUZZ_CHECK(!records.empty(), "a table from no records");
  LL_FUZZ_CHECK(table->size() + 1 == records.size(), "rows lost or invented");
  LL_FUZZ_CHECK(!table->languages().empty(), "a table without languages");
  int missing = 0;
  table->missingKey.subscribe([&](const std::string&) { ++missing; });
  for (std::size_t language = 0; language < table->languages().size(); ++language) {
    const std::string name = table->languages()[language];
    table->setCurrentLanguage(name);
    LL_FUZZ_CHECK(table->currentLanguage() == name, name);
    for (std::size_t row = 1; row < records.size(); ++row) {
      const std::vector<std::string>& cells = records[row].cells;
      LL_FUZZ_CHECK(table->hasKey(cells[0]), cells[0]);
      const std::string& wanted = cells[language + 1];
      // A repeated language column is refused, so the first column of this name is the one read.
      LL_FUZZ_CHECK(table->localize(cells[0]) == wanted, cells[0]);
    }
  }
  LL_FUZZ_CHECK(missing == 0, "a key of the sheet was reported missing");
  std::string absent = "missing key";
  while (table->hasKey(absent)) absent += "!";
  LL_FUZZ_CHECK(table->localize(absent) == absent, "a missing key does not show itself");
  LL_FUZZ_CHECK(missing == 1, "a missing key was reported " + std::to_string(missing) + " times");
  bool refused = false;
  try {
    table->setCurrentLanguage(absent);
  } catch (const std::invalid_argument&) {
    refused = true;
  }
  // No language name can equal a string no key equals... unless a column is named so; then it is known.
  bool known = false;
  for (const std::string& language : table->languages()) known = known || language == absent;
  LL_FUZZ_CHECK(refused != known, "an unknown language was taken, or a known one refused");
  return 0;
}
