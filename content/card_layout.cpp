#include "content/card_layout.h"

namespace ll::content {

namespace {

const ItemLayout kCoinCreation{60, 90,
                               {
                                   {"TransactionNumber", 4, 4, 30, 8},
                                   {"CreateCoinName", 4, 16, 52, 12},
                                   {"Receiver1Name", 4, 34, 36, 12},
                                   {"Coins1", 42, 34, 14, 12},
                                   {"ControlNumber", 36, 78, 20, 8},
                               }};

const ItemLayout kTransaction{60, 90,
                              {
                                  {"TransactionNumber", 4, 4, 30, 8},
                                  {"SpenderName", 4, 14, 36, 10},
                                  {"SpenderSignature", 42, 14, 14, 10},
                                  {"Receiver1Name", 4, 27, 36, 9},
                                  {"Coins1", 42, 27, 14, 9},
                                  {"Receiver2Name", 4, 38, 36, 9},
                                  {"Coins2", 42, 38, 14, 9},
                                  {"UsingHistory", 4, 50, 52, 6},
                                  {"UsingTransaction1", 4, 58, 16, 16},
                                  {"UsingTransaction2", 22, 58, 16, 16},
                                  {"UsingContract", 40, 58, 16, 16},
                                  {"ControlNumber", 36, 78, 20, 8},
                              }};

const ItemLayout kContract{60, 90,
                           {
                               {"ContractNumber", 4, 4, 24, 8},
                               {"ContractAndTransactionNumber", 30, 4, 26, 8},
                               {"QuillmarkOwner", 4, 15, 36, 10},
                               {"OwnerSignature", 42, 15, 14, 10},
                               {"ContractTerms", 4, 28, 52, 22},
                               {"SpenderName", 4, 53, 26, 10},
                               {"Receiver1Name", 30, 53, 26, 10},
                               {"ContractControlNumber", 36, 78, 20, 8},
                           }};

const ItemLayout kRegistryPage{210, 148,
                               {
                                   {"PageNumPrevPage", 6, 6, 40, 12},
                                   {"ControlSumPrevPage", 50, 6, 50, 12},
                                   {"TableNum", 110, 6, 40, 12},
                                   {"ControlSumThisPage", 156, 6, 48, 12},
                                   {"TransactionNum", 6, 24, 28, 80},
                                   {"SpenderReceiver", 36, 24, 40, 80},
                                   {"InputsUsed", 78, 24, 30, 80},
                                   {"CoinsTransferred", 110, 24, 24, 80},
                                   {"ControlNum", 136, 24, 24, 80},
                                   {"ContractNum", 6, 110, 36, 32},
                                   {"ContractSpender", 44, 110, 50, 32},
                                   {"ContractClause", 96, 110, 70, 32},
                                   {"ContractControlNum", 168, 110, 36, 32},
                               }};

const ItemLayout kNone{0, 0, {}};

}  // namespace

const ItemLayout& layoutFor(const KitItem& item) {
  switch (item.kind) {
    case ItemKind::TransactionCard: return item.name == "T-00" ? kCoinCreation : kTransaction;
    case ItemKind::ContractCard: return kContract;
    case ItemKind::RegistryPage: return kRegistryPage;
    default: return kNone;
  }
}

Vec3 areaCentre(const ItemLayout& layout, const AreaRect& area) {
  const float x = area.x + area.width / 2 - layout.width / 2;
  const float y = layout.height / 2 - (area.y + area.height / 2);
  return {x / 1000, y / 1000, 0};
}

}  // namespace ll::content
