/*
 * Scores camera-like frames against the first of two grey reference items, given the homography
 * that says where the item should lie. The tests draw an item over a background, turn the picture
 * grey, build a flow pyramid and pass it to score with the target's index. Above 0.8 means the
 * item is there, below 0.35 something else, and -1 that no judgement is possible.
 */
#include "camera/tracker/appearance_check.h"

#include <gtest/gtest.h>

#include "camera/source/grey_image.h"
#include "tests/unit/camera/tracker/tracker_fixtures.h"

namespace ll::camera {
namespace {

const cv::Size kItem(320, 480);

class AppearanceCheckTest : public ::testing::Test {
 protected:
  AppearanceCheckTest()
      : item(fixtures::texturedItem(kItem, 41)), other(fixtures::texturedItem(kItem, 42)),
        check(std::vector<cv::Mat>{toGrey(item), toGrey(other)}) {}
  FlowPyramid frameWith(const cv::Mat& shown, const cv::Matx33d& h) const {
    return buildFlowPyramid(toGrey(fixtures::withNoise(fixtures::drawItems(fixtures::background({640, 480}, 6), {{shown, h}}), 3, 1)));
  }
  cv::Mat item, other;
  AppearanceCheck check;
};

TEST_F(AppearanceCheckTest, FindsTheItemLikeItsReferenceAndAnotherItemOrTheBackgroundUnlike) {
  const cv::Matx33d h = fixtures::homographyTo(kItem, {{{250, 120}, {390, 130}, {420, 400}, {220, 390}}});
  EXPECT_GT(check.score(0, frameWith(item, h), h), 0.8);
  EXPECT_LT(check.score(0, frameWith(other, h), h), 0.35) << "another item where this one should be";
  EXPECT_LT(check.score(0, frameWith(cv::Mat(kItem, CV_8UC3, cv::Scalar::all(0)), cv::Matx33d::eye()), h), 0.35)
      << "nothing but background there";
}

TEST_F(AppearanceCheckTest, FindsTheItemAlikeUnderOtherLighting) {
  const cv::Matx33d h = fixtures::homographyTo(kItem, {{{250, 120}, {390, 120}, {390, 330}, {250, 330}}});
  cv::Mat frame = toGrey(fixtures::drawItems(fixtures::background({640, 480}, 6), {{item, h}}));
  // Grey 0 to 255 becomes 90 to 192: less contrast and more brightness, but nothing saturates and
  // the texture survives.
  frame.convertTo(frame, CV_8U, 0.4, 90);
  EXPECT_GT(check.score(0, buildFlowPyramid(frame), h), 0.8);
}

TEST_F(AppearanceCheckTest, SaysNothingOfAnItemMostlyOutsideTheFrame) {
  // The quad spans x 610 to 810 in a frame 640 wide, so about 30 of its 200 pixels, 15 percent,
  // can be seen.
  const cv::Matx33d h = fixtures::homographyTo(kItem, {{{610, 100}, {810, 100}, {810, 400}, {610, 400}}});
  EXPECT_EQ(check.score(0, frameWith(item, h), h), -1);
}

}  // namespace
}  // namespace ll::camera
