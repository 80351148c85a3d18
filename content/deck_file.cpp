/*
 * Turns deck records into cards and checks each row against the kit and the card's printed layout.
 * parseDeck() and readDeck() differ only in where the records come from. The first bad row throws,
 * so a caller gets a whole deck or none.
 */
#include "content/deck_file.h"

#include <map>
#include <sstream>

#include "content/card_layout.h"
#include "content/kit_items.h"
#include "engine/core/log.h"
#include "engine/data/csv.h"

namespace ll::content {

namespace {

// Ends an error message with the names an author may use, from T-00 to C-02; pages and boards are
// left out.
std::string knownCards() {
  std::string names;
  for (const KitItem& item : kitItems()) {
    if (isCard(item)) names += (names.empty() ? "" : ", ") + item.name;
  }
  return "(the kit's cards are " + names + ")";
}

std::vector<std::shared_ptr<const Card>> deckFromRecords(std::vector<CsvRecord> records, const std::string& file) {
  // The two names are the columns a deck must have, which is why the indexes below can be cast to
  // an unsigned type.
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
    const KitItem* item = findKitItem(card->transactionNumber);
    // Contract cards pass as well as transaction cards; a page or board is refused although the
    // kit knows it.
    if (!item || !isCard(*item)) {
      throw CsvError(file, row.line, "unknown card '" + cutForMessage(card->transactionNumber) + "' " + knownCards());
    }
    // Reading with >> skips runs of spaces, and an empty cell gives a card that uses none.
    std::istringstream pictures(row.cells[picturesColumn]);
    for (std::string picture; pictures >> picture;) {
      const KitItem* used = findKitItem(picture);
      if (!used || !isCard(*used)) {
        throw CsvError(file, row.line, "unknown card '" + cutForMessage(picture) + "' in UsingCards " + knownCards());
      }
      card->usingCards.push_back(picture);
    }
    // Only too many used cards are an error. T-02 has three boxes, so a fourth name is refused
    // while two are accepted; a contract has none, so a single name is refused.
    const std::size_t boxes = usedCardBoxCount(*item);
    if (card->usingCards.size() > boxes) {
      throw CsvError(file, row.line,
                     card->transactionNumber + " lists " + std::to_string(card->usingCards.size()) +
                         (card->usingCards.size() == 1 ? " used card" : " used cards") + ", but the card has " + std::to_string(boxes) +
                         (boxes == 1 ? " box" : " boxes") + " for them");
    }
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
