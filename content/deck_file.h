#pragma once
// The card deck: one row per transaction card, with the pictures of the cards it uses.
//
//   TransactionNumber,UsingCards
//   T-02,T-00 T-01 C-01
//
// UsingCards lists picture names separated by spaces, in the order of the used-card boxes.

#include <memory>
#include <string>
#include <vector>

#include "tracking/card.h"

namespace ll::content {

// Reads a deck; a malformed one (missing column, wrong cell count, empty or duplicate number)
// throws CsvError naming the file, the line and the reason.
std::vector<std::shared_ptr<const Card>> readDeck(const std::string& path);
std::vector<std::shared_ptr<const Card>> parseDeck(std::string_view text, const std::string& file);

}  // namespace ll::content
