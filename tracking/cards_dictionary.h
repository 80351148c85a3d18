#pragma once
// Finds a card record by its transaction number.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component/component.h"
#include "tracking/card.h"

namespace ll {

class CardsDictionary : public Component {
  LL_COMPONENT(CardsDictionary)

 public:
  std::vector<std::shared_ptr<const Card>> cards;
  std::unordered_map<std::string, int> cardsDictionary;

  // Indexes `cards` in list order. A duplicate number fails the indexing at that card: the
  // cards before it are found, the later ones are not.
  void onCreated() override;
  // The card with this number, or none (logged).
  std::shared_ptr<const Card> GetCard(const std::string& cardNumber);

  void describe(Members& m) override;
};

}  // namespace ll
