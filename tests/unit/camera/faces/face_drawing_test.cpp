/*
 * Checks where the large printed name of each kit item lies. The item names become test
 * parameters, and each test looks its item up again, takes the plate and compares it with the
 * layout's edges, fields and QR square.
 */
#include "camera/faces/face_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/card_layout.h"
#include "content/kit_items.h"

namespace ll::camera {
namespace {

// Two rectangles overlap when they do so on both axes. The strict comparisons let them touch: a
// box from 0 to 10 is clear of an area that starts at 10.
bool overlaps(const TextBox& box, const content::AreaRect& area) {
  return box.x < area.x + area.width && area.x < box.x + box.width && box.y < area.y + area.height &&
         area.y < box.y + box.height;
}

std::vector<std::string> itemNames() {
  std::vector<std::string> names;
  for (const content::KitItem& item : content::kitItems()) names.push_back(item.name);
  return names;
}

class EveryItemNamePlate : public ::testing::TestWithParam<std::string> {};

// The name printed large must leave every tappable field and the QR code uncovered.
TEST_P(EveryItemNamePlate, LiesOnTheFaceClearOfTheFieldsAndTheQrCode) {
  const content::KitItem& item = *content::findKitItem(GetParam());
  const content::ItemLayout& layout = content::layoutFor(item);
  const TextBox plate = namePlate(item);
  if (content::isCard(item)) {
    // Zero width is how `namePlate` says that there is no plate, so the position checks below do
    // not apply.
    EXPECT_EQ(plate.width, 0) << "a card's number field carries its name";
    return;
  }
  ASSERT_GT(plate.width, 0);
  EXPECT_GE(plate.x, 0);
  EXPECT_GE(plate.y, 0);
  EXPECT_LE(plate.x + plate.width, layout.width);
  EXPECT_LE(plate.y + plate.height, layout.height);
  for (const content::AreaRect& area : layout.areas) EXPECT_FALSE(overlaps(plate, area)) << area.tag;
  // A layout with a zero-width square has no code to keep clear of.
  if (layout.qr.width > 0) {
    EXPECT_FALSE(overlaps(plate, layout.qr));
  }
}

INSTANTIATE_TEST_SUITE_P(KitItems, EveryItemNamePlate, ::testing::ValuesIn(itemNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may not contain hyphens, so "T-03" becomes "T_03".
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace ll::camera
