/*
 * Maps each transaction number to its position in the card list once, on creation, and answers
 * lookups through that map.
 */
#include "tracking/cards_dictionary.h"

#include <stdexcept>

#include "engine/core/log.h"

namespace ll {

void CardsDictionary::onCreated() {
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const std::string& number = cards[i]->transactionNumber;
    // emplace keeps the first entry: for A, B, A, C it throws at position 2, leaving A and B
    // indexed and C unknown.
    if (!cardsDictionary.emplace(number, static_cast<int>(i)).second) {
      throw std::invalid_argument("CardsDictionary: transaction number '" + number +
                                  "' is listed twice; the cards from position " + std::to_string(i) +
                                  " on are not indexed");
    }
  }
}

std::shared_ptr<const Card> CardsDictionary::GetCard(const std::string& cardNumber) {
  auto it = cardsDictionary.find(cardNumber);
  if (it == cardsDictionary.end()) {
    log().info("Card '" + cardNumber + "' not found in Cards Dictionary");
    return nullptr;
  }
  const auto index = static_cast<std::size_t>(it->second);
  // The list is public and may have shrunk since indexing: position 3 is out of range once three
  // cards remain.
  if (index < cards.size()) return cards[index];
  log().info("Card '" + cardNumber + "' points past the end of the card list (" + std::to_string(index) + ")");
  return nullptr;
}

void CardsDictionary::describe(Members& m) {
  m.field("cards", cards);
  m.property("cardsDictionary", [this] { return Value(static_cast<double>(cardsDictionary.size())); });
}

}  // namespace ll
