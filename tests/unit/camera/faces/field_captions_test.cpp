/*
 * Checks the words printed on item fields, first that each field of each item has a caption of its
 * own, then that receivers are numbered only where needed.
 */
#include "camera/faces/field_captions.h"

#include <gtest/gtest.h>

#include <string>

#include "content/card_layout.h"
#include "content/kit_items.h"

namespace ll::camera {
namespace {

// A field added to a layout without a caption would print its internal tag.
TEST(FieldCaption, NamesEveryFieldOfEveryItemInWords) {
  for (const content::KitItem& item : content::kitItems()) {
    const content::ItemLayout& layout = content::layoutFor(item);
    for (const content::AreaRect& area : layout.areas) {
      const std::string caption = fieldCaption(layout, area.tag);
      // A caption equal to the tag means that no wording was found for it.
      EXPECT_NE(caption, area.tag) << item.name;
      EXPECT_FALSE(caption.empty()) << item.name << " " << area.tag;
    }
  }
}

TEST(FieldCaption, NumbersTheReceiversOnlyWhereThereAreTwo) {
  // The tag is the same for all three items, so the differing captions can come only from the
  // layout passed with it.
  const auto receiverOn = [](const std::string& name) {
    return fieldCaption(content::layoutFor(*content::findKitItem(name)), "Receiver1Name");
  };
  EXPECT_EQ(receiverOn("T-00"), "Receiver");
  EXPECT_EQ(receiverOn("C-01"), "Receiver");
  EXPECT_EQ(receiverOn("T-03"), "Receiver 1");
}

}  // namespace
}  // namespace ll::camera
