// Every tappable area of the printed cards and registry pages, with the explanation its dialog
// shows, on the default content: one wrong row in a dialog's area table changes one line here.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cardinfo/card_info_dialog.h"
#include "cardinfo/reg_info_dialog.h"
#include "content/card_layout.h"
#include "content/default_content.h"
#include "content/kit_items.h"
#include "sim/kit/simulated_app.h"

namespace {

using namespace ll;
using Keys = std::map<std::string, std::string>;

// Area tag to localization key for cards. Several tags may share one key: Coins1 and Coins2 both
// lead to Card.Coins, and both control numbers lead to Card.ControlNumber.
const Keys kCardKeys = {
    {"SpenderName", "Card.Spender"},
    {"CreateCoinName", "Card.CreateCoin"},
    {"SpenderSignature", "Card.SpenderSignature"},
    {"Receiver1Name", "Card.Receiver"},
    {"Receiver2Name", "Card.Receiver"},
    {"Coins1", "Card.Coins"},
    {"Coins2", "Card.Coins"},
    {"UsingHistory", "Card.UsingHistory"},
    {"UsingTransaction1", "Card.UsingTransaction"},
    {"UsingTransaction2", "Card.UsingTransaction"},
    {"UsingContract", "Card.UsingContract"},
    {"TransactionNumber", "Card.TransactionNumber"},
    {"ContractNumber", "Card.ContractNumber"},
    {"ContractAndTransactionNumber", "Card.TransactionWithContractNumber"},
    {"QuillmarkOwner", "Card.QuillmarkOwner"},
    {"OwnerSignature", "Card.OwnerSignature"},
    {"ContractTerms", "Card.ContractTerms"},
    {"ControlNumber", "Card.ControlNumber"},
    {"ContractControlNumber", "Card.ControlNumber"},
};

// The same for registry pages, where the contract's control number has a key of its own. Tag and
// key can differ in spelling, as TableNum and Page.TableNumber do, so a key cannot be built from
// its tag.
const Keys kPageKeys = {
    {"PageNumPrevPage", "Page.PageNumPrevPage"},
    {"ControlSumPrevPage", "Page.ControlSumPrevPage"},
    {"TableNum", "Page.TableNumber"},
    {"ControlSumThisPage", "Page.ControlSumThisPage"},
    {"TransactionNum", "Page.TransactionNumber"},
    {"SpenderReceiver", "Page.SpenderReceiver"},
    {"InputsUsed", "Page.InputsUsed"},
    {"CoinsTransferred", "Page.CoinsTransferred"},
    {"ControlNum", "Page.ControlNumber"},
    {"ContractNum", "Page.ContractNumber"},
    {"ContractSpender", "Page.ContractSpender"},
    {"ContractClause", "Page.ContractClause"},
    {"ContractControlNum", "Page.ControlNumberContract"},
};

// The area tags printed on the kit's cards (or on everything else: the registry pages).
std::set<std::string> printedTags(bool cards) {
  // A set, because the same tag may be printed on many items and counts once.
  std::set<std::string> tags;
  for (const content::KitItem& item : content::kitItems()) {
    // Comparing with the flag lets one loop serve both halves: true keeps the cards, false keeps
    // whatever is not a card.
    if (content::isCard(item) != cards) continue;
    for (const content::AreaRect& area : content::layoutFor(item).areas) tags.insert(area.tag);
  }
  return tags;
}

// Drops the keys, leaving a set that compares directly with the result of printedTags().
std::set<std::string> tagsOf(const Keys& keys) {
  std::set<std::string> tags;
  for (const auto& [tag, key] : keys) tags.insert(tag);
  return tags;
}

class AreaKeys : public ::testing::Test {
 protected:
  void SetUp() override { session.startUp(); }
  // Must stay above session, which is built from it: members are initialised in the order of their
  // declaration.
  content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  sim::SimulatedApp session{files, 30};
};

TEST_F(AreaKeys, EveryCardAreaExplainsItselfWithItsOwnKey) {
  const CardInfoDialog& dialog = *session.app().findComponents<CardInfoDialog>().at(0);
  // Set equality checks both directions: a printed tag without a row fails, and so does a row
  // whose tag is no longer printed. The loop below still runs after such a failure.
  EXPECT_EQ(tagsOf(kCardKeys), printedTags(true)) << "a printed card area is missing from this table";
  for (const auto& [tag, key] : kCardKeys) {
    const std::string* found = dialog.keyFor(tag);
    // Fatal, because the pointer is dereferenced next. A wrong key is not fatal, so one run
    // reports every wrong row up to the first tag the dialog does not know.
    ASSERT_NE(found, nullptr) << tag;
    EXPECT_EQ(*found, key) << tag;
  }
}

TEST_F(AreaKeys, EveryPageColumnExplainsItselfWithItsOwnKey) {
  const RegInfoDialog& dialog = *session.app().findComponents<RegInfoDialog>().at(0);
  // Pages are checked against the non-card items only, so a tag that moves from a page to a card
  // changes both tables.
  EXPECT_EQ(tagsOf(kPageKeys), printedTags(false)) << "a printed page column is missing from this table";
  for (const auto& [tag, key] : kPageKeys) {
    const std::string* found = dialog.keyFor(tag);
    ASSERT_NE(found, nullptr) << tag;
    EXPECT_EQ(*found, key) << tag;
  }
}

}  // namespace
