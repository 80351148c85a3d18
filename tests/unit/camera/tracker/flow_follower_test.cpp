/*
 * Follows known points of an item from one drawn frame to the next and compares them with where
 * the item was really put. followPoints changes the point pairs in place: it moves the frame
 * positions and drops the pairs it loses, reference and frame point together. The item is a plain
 * shift of its reference, so a point's true position is its reference position plus the item's
 * offset.
 */
#include "camera/tracker/flow_follower.h"

#include <gtest/gtest.h>

#include "camera/source/grey_image.h"
#include "tests/unit/camera/tracker/tracker_fixtures.h"

namespace ll::camera {
namespace {

// A textured item at (x, y) over the background.
cv::Mat itemAt(float x, float y) {
  // Made once and kept for later calls. The size and seed must equal those in pointsOnTheItem, or
  // the points would belong to another texture.
  static const cv::Mat item = fixtures::texturedItem({240, 360}, 21);
  return toGrey(fixtures::drawItems(fixtures::background({640, 480}, 8), {{item, cv::Matx33d(1, 0, x, 0, 1, y, 0, 0, 1)}}));
}

// Well-textured points of the item, 50 of them, where the item is drawn at (x, y).
PointMatches pointsOnTheItem(float x, float y) {
  std::vector<cv::Point2f> corners;
  cv::goodFeaturesToTrack(toGrey(fixtures::texturedItem({240, 360}, 21)), corners, 50, 0.01, 12);
  PointMatches points;
  for (const cv::Point2f& c : corners) {
    // With 8 pixels kept clear on each side, fewer than 50 points may remain; the tests ask for
    // lower counts.
    if (c.x < 8 || c.y < 8 || c.x > 232 || c.y > 352) continue;  // not on the drawn border
    points.reference.push_back(c);
    points.frame.push_back(c + cv::Point2f(x, y));
  }
  return points;
}

TEST(FlowFollower, FollowsPointsOfAMovedItemToATenthOfAPixel) {
  // The item moves 8 pixels right and 5 up between the frames.
  const FlowPyramid before = buildFlowPyramid(itemAt(150, 60)), after = buildFlowPyramid(itemAt(158, 55));
  PointMatches points = pointsOnTheItem(150, 60);
  followPoints(before, after, points);
  ASSERT_GE(points.size(), 35u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_LT(cv::norm(points.frame[i] - (points.reference[i] + cv::Point2f(158, 55))), 0.1) << i;
  }
}

TEST(FlowFollower, DropsPointsThatACoverHidesAndKeepsTheRest) {
  const cv::Mat first = itemAt(150, 60);
  cv::Mat covered = first.clone();
  // The item spans x 150 to 390, so a cover up to x 270 hides 120 of its 240 columns.
  covered(cv::Rect(0, 0, 270, 480)).setTo(cv::Scalar(90));  // the item's left half under a flat hand
  PointMatches points = pointsOnTheItem(150, 60);
  followPoints(buildFlowPyramid(first), buildFlowPyramid(covered), points);
  EXPECT_GE(points.size(), 8u) << "the uncovered half is still followed";
  // The limit lies 8 pixels inside the cover's edge at 270, which leaves room for points whose
  // surroundings are partly visible.
  for (const cv::Point2f& p : points.frame) EXPECT_GT(p.x, 262) << "a point on the cover came through";
}

TEST(FlowFollower, KeepsNothingAcrossFramesOfAnotherSizeOrNoFrame) {
  PointMatches points = pointsOnTheItem(150, 60);
  followPoints(buildFlowPyramid(itemAt(150, 60)), buildFlowPyramid(cv::Mat(240, 320, CV_8U, cv::Scalar(0))), points);
  EXPECT_EQ(points.size(), 0u);
  // The call before emptied the points, so they are made afresh; otherwise the next check would
  // pass without testing anything.
  points = pointsOnTheItem(150, 60);
  followPoints(FlowPyramid{}, buildFlowPyramid(itemAt(150, 60)), points);
  EXPECT_EQ(points.size(), 0u);
  EXPECT_TRUE(points.reference.empty());
}

}  // namespace
}  // namespace ll::camera
