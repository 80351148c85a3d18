/*
 * Turns a layout's field tag into the caption printed in that field. The text comes from a fixed
 * table, except that the first receiver's caption also depends on which other fields the layout
 * has.
 */
#include "camera/faces/field_captions.h"

#include <algorithm>
#include <map>

namespace ll::camera {

namespace {

bool hasArea(const content::ItemLayout& layout, const std::string& tag) {
  return std::any_of(layout.areas.begin(), layout.areas.end(),
                     [&](const content::AreaRect& area) { return area.tag == tag; });
}

}  // namespace

// Different tags may share a caption, such as "Control No.", so a caption cannot be traced back to
// its field. The receiver check has to come before the lookup, which would give "Receiver 1" even
// on a layout with one receiver.
std::string fieldCaption(const content::ItemLayout& layout, const std::string& tag) {
  // Built once, on the first call, and shared by later ones.
  static const std::map<std::string, std::string, std::less<>> captions = {
      {"TransactionNumber", "Transaction No."},
      {"CreateCoinName", "New coins created by"},
      {"SpenderName", "Spender"},
      {"SpenderSignature", "Signature"},
      {"Receiver1Name", "Receiver 1"},
      {"Receiver2Name", "Receiver 2"},
      {"Coins1", "Coins"},
      {"Coins2", "Coins"},
      {"UsingHistory", "Cards used"},
      {"UsingTransaction1", "Input 1"},
      {"UsingTransaction2", "Input 2"},
      {"UsingContract", "Contract"},
      {"ControlNumber", "Control No."},
      {"ContractNumber", "Contract No."},
      {"ContractAndTransactionNumber", "Contract / Transaction"},
      {"QuillmarkOwner", "Quill mark owner"},
      {"OwnerSignature", "Signature"},
      {"ContractTerms", "Terms"},
      {"ContractControlNumber", "Control No."},
      {"PageNumPrevPage", "Previous page No."},
      {"ControlSumPrevPage", "Control sum, previous page"},
      {"TableNum", "Table No."},
      {"ControlSumThisPage", "Control sum, this page"},
      {"TransactionNum", "Transaction"},
      {"SpenderReceiver", "Spender / Receiver"},
      {"InputsUsed", "Inputs used"},
      {"CoinsTransferred", "Coins"},
      {"ControlNum", "Control No."},
      {"ContractNum", "Contract"},
      {"ContractSpender", "Contract spender"},
      {"ContractClause", "Clause"},
      {"ContractControlNum", "Control No."},
  };
  // With a single receiver there is nothing to number.
  if (tag == "Receiver1Name" && !hasArea(layout, "Receiver2Name")) return "Receiver";
  // A tag without an entry is printed as it stands, so a new field still gets a caption, though a
  // raw one, until it is added to the table.
  const auto found = captions.find(tag);
  return found != captions.end() ? found->second : tag;
}

}  // namespace ll::camera
