/*
 * Checks keptRect, which takes the box where a panel was drawn, the panel's own size, the frame
 * and a margin, and returns a new box just when the panel has to be moved. An empty result means
 * that it stays as drawn.
 */
#include "sim/camera/panel_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ll::sim {
namespace {

const cv::Size kFrame(640, 480);
constexpr double kMargin = 10;

TEST(KeptRect, LeavesABoxInsideTheFrameWhereItIsEvenWithinTheMargin) {
  // The second box fills the frame exactly and the third ends at 470 + 10 = 480, on the bottom
  // edge: the margin applies to boxes that are moved, not to these.
  for (const cv::Rect2d box : {cv::Rect2d(100, 100, 200, 100), cv::Rect2d(0, 0, 640, 480), cv::Rect2d(2, 470, 50, 10)}) {
    EXPECT_FALSE(keptRect(box, box.size(), kFrame, kMargin)) << box;
  }
}

TEST(KeptRect, DrawsABoxThatLeavesTheFrameAtItsSizeTheNearestWayInside) {
  struct Case {
    std::string what;
    cv::Rect2d drawn;
    cv::Size2d size;
    cv::Rect2d kept;
  };
  // The right edge gives x = 640 - 10 - 100 = 530 and the bottom y = 480 - 10 - 50 = 420, while a
  // coordinate that already fits, such as y = 200, is kept.
  const Case cases[] = {
      // A keystoned box seen from below: drawn taller than it is; kept at its size, facing the frame.
      {"above the top", {200, -300, 200, 400}, {200, 100}, {200, 10, 200, 100}},
      {"partly over the right edge", {600, 200, 100, 50}, {100, 50}, {530, 200, 100, 50}},
      {"beyond the bottom-left corner, wholly off", {-300, 500, 100, 50}, {100, 50}, {10, 420, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<cv::Rect2d> kept = keptRect(c.drawn, c.size, kFrame, kMargin);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->x, c.kept.x, 1e-9);
    EXPECT_NEAR(kept->y, c.kept.y, 1e-9);
    EXPECT_NEAR(kept->width, c.kept.width, 1e-9);
    EXPECT_NEAR(kept->height, c.kept.height, 1e-9);
  }
}

TEST(KeptRect, ShrinksALargePanelToItsShareOfTheFrameSoThatTheCardUnderItStaysInSight) {
  // A dialog 1.5 times as wide as tall, far larger than the frame: half a landscape frame high.
  const std::optional<cv::Rect2d> landscape = keptRect({-700, -2000, 2000, 1800}, {1500, 1000}, kFrame, kMargin);
  ASSERT_TRUE(landscape);
  EXPECT_NEAR(landscape->height, 240, 1e-9);
  EXPECT_NEAR(landscape->width, 360, 1e-9);
  EXPECT_NEAR(landscape->y, kMargin, 1e-9);
  // The drawn box runs from -700 for 2000 pixels, so its middle is at 300; a width of 360 fits
  // around that without being pushed aside.
  EXPECT_NEAR(landscape->x + landscape->width / 2, 300, 1e-9) << "centred where it was drawn, across";
  // Held upright, the frame's width is the limit.
  const std::optional<cv::Rect2d> portrait = keptRect({-500, -2000, 2000, 1800}, {1500, 1000}, {480, 640}, kMargin);
  ASSERT_TRUE(portrait);
  // Half the height would be 320, and so 480 wide, the full frame across, which is why the width's
  // share decides here.
  EXPECT_NEAR(portrait->width, 480 * kKeptWidthShare, 1e-9);
  EXPECT_NEAR(portrait->width / portrait->height, 1.5, 1e-9);
}

TEST(KeptRect, LeavesAnEmptyOrUnboundedBoxOrAFrameWithNoRoomAsItIs) {
  EXPECT_FALSE(keptRect({-50, -50, 0, 30}, {30, 30}, kFrame, kMargin));
  EXPECT_FALSE(keptRect({-50, -50, INFINITY, 30}, {30, 30}, kFrame, kMargin));
  EXPECT_FALSE(keptRect({NAN, -50, 30, 30}, {30, 30}, kFrame, kMargin));
  EXPECT_FALSE(keptRect({-50, -50, 30, 30}, {NAN, 30}, kFrame, kMargin));
  // Margins of 10 on both sides need 20 pixels, more than the 16 there are.
  EXPECT_FALSE(keptRect({-50, -50, 30, 30}, {30, 30}, cv::Size(16, 16), kMargin));
}

}  // namespace
}  // namespace ll::sim
