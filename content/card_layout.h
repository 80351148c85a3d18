#pragma once
// Where each field lies on a printed item: the tappable areas of the scene and, later, the
// printed faces use the same table, so a tap on a printed field hits that field's area.

#include <cstddef>
#include <string>
#include <vector>

#include "content/kit_items.h"

namespace ll::content {

struct AreaRect {
  std::string tag;
  float x, y, width, height;  // millimetres from the item's top-left corner
};

struct ItemLayout {
  float width, height;  // millimetres: the printed size
  std::vector<AreaRect> areas;
  // Where the item's QR code is printed (a square, tag "QR"); zero width for items without one.
  // It is no tappable area: a tap on it reaches nothing.
  AreaRect qr{"QR", 0, 0, 0, 0};
};

// The layout of an item: T-00 has its own (it creates coins), the other transaction cards share
// one, contracts one, registry pages one. Boards and the Level 3 item have a size and a QR square
// (boards) but no areas.
const ItemLayout& layoutFor(const KitItem& item);

// The used-card boxes of a card, in the order of its picture list in the deck.
inline constexpr const char* kUsedCardBoxes[] = {"UsingTransaction1", "UsingTransaction2", "UsingContract"};
// How many of those boxes the item prints (T-00 and items that are no card print none).
std::size_t usedCardBoxCount(const KitItem& item);

// The area's centre in the item's local space (metres, Y up, the item's centre at the origin).
Vec3 areaCentre(const ItemLayout& layout, const AreaRect& area);

}  // namespace ll::content
