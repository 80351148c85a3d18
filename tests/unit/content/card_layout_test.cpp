/*
 * Checks the geometry of what is printed on the kit's items. Both tests walk kitItems() and take
 * each layout from layoutFor(), so an item added to the kit is covered too.
 */
#include "content/card_layout.h"

#include <gtest/gtest.h>

namespace ll::content {
namespace {

// The comparisons are strict, so rectangles may share an edge: one from 0 to 10 and one from 10 to
// 20 do not overlap.
bool overlap(const AreaRect& a, const AreaRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A tap on the printed item must reach exactly one field, and never one the QR code covers.
TEST(CardLayout, EveryFieldLiesOnTheItemClearOfEveryOtherFieldAndOfTheQrSquare) {
  for (const KitItem& item : kitItems()) {
    const ItemLayout& layout = layoutFor(item);
    SCOPED_TRACE(item.name);
    EXPECT_GT(layout.width, 0);
    EXPECT_GT(layout.height, 0);
    for (std::size_t i = 0; i < layout.areas.size(); ++i) {
      const AreaRect& a = layout.areas[i];
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= layout.width && a.y + a.height <= layout.height) << a.tag;
      EXPECT_FALSE(overlap(a, layout.qr)) << a.tag << " lies under the QR code";
      // Starting at i + 1 compares each pair once and no field with itself.
      for (std::size_t j = i + 1; j < layout.areas.size(); ++j) {
        EXPECT_FALSE(overlap(a, layout.areas[j])) << a.tag << " overlaps " << layout.areas[j].tag;
      }
    }
  }
}

TEST(CardLayout, AnItemPrintsAQrSquareExactlyWhenItHasAQrText) {
  for (const KitItem& item : kitItems()) {
    const AreaRect& qr = layoutFor(item).qr;
    // Width 0 is how a layout says that it has no square.
    EXPECT_EQ(qr.width > 0, !item.qrText.empty()) << item.name;
    EXPECT_EQ(qr.width, qr.height) << item.name;
  }
}

}  // namespace
}  // namespace ll::content
