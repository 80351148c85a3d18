#include "content/deck_file.h"

#include <map>
#include <sstream>

#include "engine/data/csv.h"

namespace ll::content {

namespace {

std::vector<std::shared_ptr<const Card>> deckFromRecords(std::vector<CsvRecord> records, const std::string& file) {
  CsvTable table = CsvTable::fromRecords(std::move(records), file, {"TransactionNumber", "UsingCards"});
  const auto numberColumn = static_cast<std::size_t>(table.column("TransactionNumber"));
  const auto picturesColumn = static_cast<std::size_t>(table.column("UsingCards"));
  std::vector<std::shared_ptr<const Card>> deck;
  std::map<std::string, int> firstLine;
  for (const CsvRecord& row : table.rows()) {
    auto card = std::make_shared<Card>();
    card->transactionNumber = row.cells[numberColumn];
    if (card->transactionNumber.empty()) throw CsvError(file, row.line, "empty transaction number");
    auto [it, fresh] = firstLine.emplace(card->transactionNumber, row.line);
    if (!fresh) {
      throw CsvError(file, row.line, "duplicate transaction number '" + card->transactionNumber +
                                         "', first on line " + std::to_string(it->second));
    }
    std::istringstream pictures(row.cells[picturesColumn]);
    for (std::string picture; pictures >> picture;) card->usingCards.push_back(picture);
    deck.push_back(std::move(card));
  }
  return deck;
}

}  // namespace

std::vector<std::shared_ptr<const Card>> parseDeck(std::string_view text, const std::string& file) {
  return deckFromRecords(parseCsv(text, file), file);
}

std::vector<std::shared_ptr<const Card>> readDeck(const std::string& path) {
  return deckFromRecords(readCsvFile(path), path);
}

}  // namespace ll::content
