/*
 * Holds the printed layouts as tables in millimetres, picks the one for a kit item and converts
 * its rectangles to scene coordinates. The tables measure y downwards from the top edge;
 * areaCentre() turns that into metres from the centre with y upwards. The number of used-card
 * boxes is counted from the same tables, so adding or removing a box also changes how many used
 * cards the deck reader accepts.
 */
#include "content/card_layout.h"

namespace ll::content {

namespace {

// Every card prints its QR code 24 mm wide in the lower left corner, clear of the fields: at one
// module a millimetre it reads at four camera pixels a module from about 15 cm with a 720p camera.
const AreaRect kCardQr{"QR", 4, 64, 24, 24};

// Has none of the used-card boxes, so usedCardBoxCount() gives 0 for this card and a deck row for
// it must leave UsingCards empty.
const ItemLayout kCoinCreation{60, 90,
                               {
                                   {"TransactionNumber", 4, 4, 30, 8},
                                   {"CreateCoinName", 4, 16, 52, 12},
                                   {"Receiver1Name", 4, 34, 36, 12},
                                   {"Coins1", 42, 34, 14, 12},
                                   {"ControlNumber", 36, 78, 20, 8},
                               },
                               kCardQr};

// The three used-card boxes are 13 mm squares placed every 17 mm, which leaves 4 mm between them.
// They end at 50.5 + 13 = 63.5 mm, half a millimetre above the QR square at 64 mm, so they cannot
// grow downwards without running into it.
const ItemLayout kTransaction{60, 90,
                              {
                                  {"TransactionNumber", 4, 4, 30, 8},
                                  {"SpenderName", 4, 14, 36, 9},
                                  {"SpenderSignature", 42, 14, 14, 9},
                                  {"Receiver1Name", 4, 25, 36, 9},
                                  {"Coins1", 42, 25, 14, 9},
                                  {"Receiver2Name", 4, 36, 36, 9},
                                  {"Coins2", 42, 36, 14, 9},
                                  {"UsingHistory", 4, 46, 52, 4},
                                  {"UsingTransaction1", 4, 50.5f, 13, 13},
                                  {"UsingTransaction2", 21, 50.5f, 13, 13},
                                  {"UsingContract", 38, 50.5f, 13, 13},
                                  {"ControlNumber", 36, 78, 20, 8},
                              },
                              kCardQr};

// The lowest name fields end at 53 + 10 = 63 mm, just above the QR square at 64 mm.
// ContractControlNumber starts at x = 36 mm, to the right of that square, which ends at 28 mm.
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
                           },
                           kCardQr};

// No QR square is given, so the default of zero width applies. The table columns run from y = 24
// to 104 mm and the contract row starts at 110 mm.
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

// Boards carry their level's QR code in the lower right corner; the Level 3 item has none.
const ItemLayout kBoard{260, 240, {}, {"QR", 194, 175, 53, 53}};
// Only a size: the area list is empty and the QR square keeps its zero width.
const ItemLayout kRequirement{70, 70, {}};

}  // namespace

// T-00 has the same kind as the other transaction cards, so only its name can tell it apart. The
// reference points to one of the constants above and stays valid while the program runs.
const ItemLayout& layoutFor(const KitItem& item) {
  switch (item.kind) {
    case ItemKind::TransactionCard: return item.name == "T-00" ? kCoinCreation : kTransaction;
    case ItemKind::ContractCard: return kContract;
    case ItemKind::RegistryPage: return kRegistryPage;
    case ItemKind::LevelBoard: return kBoard;
    case ItemKind::Requirement: return kRequirement;
  }
  return kRequirement;  // not reached: every kind is listed above
}

// Counts the areas whose tag is one of the box tags: 3 for T-02, 0 for T-00, contracts, pages and
// boards.
std::size_t usedCardBoxCount(const KitItem& item) {
  std::size_t count = 0;
  for (const char* box : kUsedCardBoxes) {
    for (const AreaRect& area : layoutFor(item).areas) count += area.tag == box ? 1 : 0;
  }
  return count;
}

// For UsingTransaction1 on a 60 by 90 mm card, x = 4 + 6.5 - 30 = -19.5 and y = 45 - (50.5 + 6.5)
// = -12, which gives (-0.0195, -0.012, 0) in metres: left of the centre and below it.
Vec3 areaCentre(const ItemLayout& layout, const AreaRect& area) {
  const float x = area.x + area.width / 2 - layout.width / 2;
  const float y = layout.height / 2 - (area.y + area.height / 2);
  return {x / 1000, y / 1000, 0};
}

}  // namespace ll::content
