#pragma once
// The record of one transaction card: its number (the text its QR code carries) and the pictures
// of the cards it uses.

#include <string>
#include <vector>

#include "engine/component/value.h"

namespace ll {

struct Card {
  std::string transactionNumber;
  std::vector<std::string> usingCards;  // picture names, one per used-card box

  const std::string& TransactionNumber() const { return transactionNumber; }
  const std::vector<std::string>& UsingCards() const { return usingCards; }
};

inline Value toValue(const Card& card) { return card.transactionNumber; }

}  // namespace ll
