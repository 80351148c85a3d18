#include "sim/camera/panel_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ll::sim {
namespace {

const cv::Size kFrame(640, 480);
constexpr double kMargin = 10;

TEST(PanelFit, LeavesABoxInsideTheFrameAsItIsEvenWithinTheMargin) {
  for (const cv::Rect2d box : {cv::Rect2d(100, 100, 200, 100), cv::Rect2d(0, 0, 640, 480), cv::Rect2d(2, 470, 50, 10)}) {
    EXPECT_FALSE(fitInside(box, kFrame, kMargin).moves()) << box;
  }
}

TEST(PanelFit, BringsABoxThatLeavesTheFrameInsideItByTheLeastShift) {
  struct Case {
    std::string what;
    cv::Rect2d box;
    cv::Point2d shift;
  };
  const Case cases[] = {
      {"above the top", {200, -150, 200, 100}, {0, 160}},
      {"partly over the right edge", {600, 200, 100, 50}, {-70, 0}},
      {"beyond the bottom-left corner, wholly off", {-300, 500, 100, 50}, {310, -80}},
      {"over the top and in the left margin", {4, -5, 100, 50}, {6, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PanelFit fit = fitInside(c.box, kFrame, kMargin);
    EXPECT_EQ(fit.scale, 1);
    EXPECT_NEAR(fit.shift.x, c.shift.x, 1e-9);
    EXPECT_NEAR(fit.shift.y, c.shift.y, 1e-9);
    EXPECT_EQ(fit(c.box.tl()), c.box.tl() + c.shift) << "a shift moves every point alike";
  }
}

TEST(PanelFit, ScalesABoxLargerThanTheFrameDownAboutItsCentreToFitTheRoom) {
  // Twice as wide as the room: half its size, centred across; then moved down the least way.
  const cv::Rect2d box(-300, -400, 1240, 300);
  const PanelFit fit = fitInside(box, kFrame, kMargin);
  EXPECT_DOUBLE_EQ(fit.scale, 0.5);
  const cv::Point2d topLeft = fit(box.tl()), bottomRight = fit(box.br());
  EXPECT_NEAR(topLeft.x, kMargin, 1e-9);
  EXPECT_NEAR(bottomRight.x, kFrame.width - kMargin, 1e-9);
  EXPECT_NEAR(topLeft.y, kMargin, 1e-9);
  EXPECT_NEAR(bottomRight.y - topLeft.y, 150, 1e-9);
}

TEST(PanelFit, LeavesAnEmptyOrUnboundedBoxOrAFrameWithNoRoomAsItIs) {
  EXPECT_FALSE(fitInside({-50, -50, 0, 30}, kFrame, kMargin).moves());
  EXPECT_FALSE(fitInside({-50, -50, INFINITY, 30}, kFrame, kMargin).moves());
  EXPECT_FALSE(fitInside({NAN, -50, 30, 30}, kFrame, kMargin).moves());
  EXPECT_FALSE(fitInside({-50, -50, 30, 30}, cv::Size(16, 16), kMargin).moves());
}

}  // namespace
}  // namespace ll::sim
