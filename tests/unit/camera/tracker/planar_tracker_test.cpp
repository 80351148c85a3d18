/*
 * Runs the whole tracker on synthetic frames: textured items are warped onto a background, noise
 * is added, and the estimates are compared with the quads used for drawing. An estimate is
 * measured when the item was seen in that very frame, and tracked once enough good frames have
 * come and until enough bad ones have. The tracker carries this state from one process call to the
 * next, so the number and order of frames decide what a test may expect. Estimates keep the order
 * in which the targets were given.
 */
#include "camera/tracker/planar_tracker.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/unit/camera/tracker/tracker_fixtures.h"

namespace ll::camera {
namespace {

using fixtures::cornerDistance;
using fixtures::Placed;

const cv::Size kFrame(640, 480);
const cv::Size kItem(240, 360);

struct View {
  const char* name;
  std::array<cv::Point2f, 4> quad;  // where the item's corners are in the frame
};

// Holds two items of equal size and the background they are drawn on. Which item is a target, and
// at which index, is up to the tracker each test makes.
class PlanarTrackerTest : public ::testing::Test {
 protected:
  PlanarTrackerTest() : card(fixtures::texturedItem(kItem, 11)), other(fixtures::texturedItem(kItem, 12)),
                        base(fixtures::background(kFrame, 3)) {}

  // Tests that run over several frames pass a new seed for each, so that the frames differ in
  // noise as a camera's would.
  cv::Mat frameWith(const std::vector<Placed>& items, std::uint64_t noiseSeed = 1) const {
    return fixtures::withNoise(fixtures::drawItems(base, items), 2, noiseSeed);
  }
  cv::Mat empty(std::uint64_t noiseSeed = 1) const { return frameWith({}, noiseSeed); }
  Placed cardAt(const std::array<cv::Point2f, 4>& quad) const { return {card, fixtures::homographyTo(kItem, quad)}; }

  cv::Mat card, other, base;
};

// PlanarTrackerTest is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class PlanarTrackerViews : public PlanarTrackerTest, public ::testing::WithParamInterface<View> {};

TEST_P(PlanarTrackerViews, FindsTheItemWithinTwoPixelsOfItsCorners) {
  PlanarTracker tracker({{"card", card}, {"other", other}});
  const cv::Mat frame = frameWith({cardAt(GetParam().quad)});
  // The first result is ignored: by default an item counts as tracked from its second good frame
  // on.
  tracker.process(frame);
  const TargetEstimate& estimate = tracker.process(frame)[0];
  ASSERT_TRUE(estimate.tracked);
  EXPECT_LT(cornerDistance(estimate.corners, GetParam().quad), 2.0);
  EXPECT_GE(estimate.inliers, TrackerSettings{}.minInliers);
  EXPECT_FALSE(tracker.estimates()[1].tracked) << "the other target is not in view";
  EXPECT_FALSE(tracker.estimates()[1].measured);
}

INSTANTIATE_TEST_SUITE_P(
    Views, PlanarTrackerViews,
    ::testing::Values(View{"Facing", {{{220, 80}, {420, 80}, {420, 380}, {220, 380}}}},
                      View{"TopTiltedAway", {{{250, 110}, {390, 110}, {430, 390}, {210, 390}}}},
                      View{"TurnedAndSmall", {{{300, 120}, {410, 170}, {350, 300}, {240, 250}}}},
                      View{"RightEdgeAway", {{{150, 60}, {330, 110}, {330, 330}, {150, 400}}}}),
    [](const ::testing::TestParamInfo<View>& info) { return std::string(info.param.name); });

struct Hysteresis {
  int framesToFind;
  int framesToLose;
};

class PlanarTrackerHysteresis : public PlanarTrackerTest, public ::testing::WithParamInterface<Hysteresis> {};

// For example, with 2 and 3: the item is measured in frame 1 but tracked from frame 2; without it,
// it stays tracked for two frames and is lost on the third.
TEST_P(PlanarTrackerHysteresis, CountsTheItemFoundAndLostOnlyAfterItsFrames) {
  TrackerSettings settings;
  settings.framesToFind = GetParam().framesToFind;
  settings.framesToLose = GetParam().framesToLose;
  PlanarTracker tracker({{"card", card}}, settings);
  const Placed placed = cardAt({{{200, 100}, {400, 90}, {410, 390}, {210, 400}}});
  for (int f = 1; f <= settings.framesToFind; ++f) {
    const TargetEstimate& e = tracker.process(frameWith({placed}, static_cast<std::uint64_t>(f)))[0];
    EXPECT_TRUE(e.measured) << "frame " << f;
    EXPECT_EQ(e.tracked, f == settings.framesToFind) << "frame " << f;
  }
  // A copy, so that later process calls cannot change what the held corners are compared with.
  const std::array<cv::Point2f, 4> lastCorners = tracker.estimates()[0].corners;
  for (int f = 1; f <= settings.framesToLose; ++f) {
    const TargetEstimate& e = tracker.process(empty(static_cast<std::uint64_t>(100 + f)))[0];
    EXPECT_FALSE(e.measured) << "frame " << f << " without it";
    EXPECT_EQ(e.tracked, f < settings.framesToLose) << "frame " << f << " without it";
    if (e.tracked) {
      // Exactly zero: while the item is unseen its corners are neither smoothed nor moved on by a
      // guess.
      EXPECT_EQ(cornerDistance(e.corners, lastCorners), 0) << "held where it was last seen";
    }
  }
}

// The pair of ones is the limit case, where a single frame is enough to find or lose the item.
INSTANTIATE_TEST_SUITE_P(Frames, PlanarTrackerHysteresis,
                         ::testing::Values(Hysteresis{2, 3}, Hysteresis{1, 1}, Hysteresis{4, 5}));

TEST_F(PlanarTrackerTest, ByDefaultCountsTheItemFoundOnItsSecondGoodFrameAndLostOnItsThirdBadOne) {
  PlanarTracker tracker({{"card", card}});
  const Placed placed = cardAt({{{200, 100}, {400, 90}, {410, 390}, {210, 400}}});
  const TargetEstimate& first = tracker.process(frameWith({placed}, 1))[0];
  EXPECT_TRUE(first.measured);
  EXPECT_FALSE(first.tracked) << "one good frame is not enough";
  EXPECT_TRUE(tracker.process(frameWith({placed}, 2))[0].tracked) << "two are";
  EXPECT_TRUE(tracker.process(empty(3))[0].tracked);
  EXPECT_TRUE(tracker.process(empty(4))[0].tracked);
  EXPECT_FALSE(tracker.process(empty(5))[0].tracked) << "lost on the third frame without it";
}

TEST_F(PlanarTrackerTest, ADropOutShorterThanFramesToLoseKeepsTheItemTrackedAndItIsMeasuredOnReturn) {
  PlanarTracker tracker({{"card", card}});
  const Placed placed = cardAt({{{200, 100}, {400, 100}, {400, 400}, {200, 400}}});
  tracker.process(frameWith({placed}, 1));
  tracker.process(frameWith({placed}, 2));
  // Two empty frames are one short of the three that would lose the item by default.
  tracker.process(empty(3));
  tracker.process(empty(4));
  const TargetEstimate& back = tracker.process(frameWith({placed}, 5))[0];
  EXPECT_TRUE(back.tracked);
  EXPECT_TRUE(back.measured) << "looked for first, as an item that slipped a moment ago";
}

TEST_F(PlanarTrackerTest, SeesNothingInFramesWithoutItsItems) {
  PlanarTracker tracker({{"card", card}, {"other", other}});
  cv::Mat noise(kFrame, CV_8UC3);
  cv::RNG(9).fill(noise, cv::RNG::UNIFORM, 0, 256);
  // In turn: flat grey, pure noise, the texture of an unknown item, the plain background, and no
  // image at all, which process must take without failing.
  const std::vector<cv::Mat> frames = {cv::Mat(kFrame, CV_8UC3, cv::Scalar::all(128)), noise,
                                       fixtures::texturedItem(kFrame, 99), empty(1), cv::Mat()};
  // One tracker sees all 30 frames, so a false find in one of them could build up with the next if
  // it happened again.
  for (int round = 0; round < 6; ++round) {
    for (const cv::Mat& frame : frames) {
      for (const TargetEstimate& e : tracker.process(frame)) {
        EXPECT_FALSE(e.measured);
        EXPECT_FALSE(e.tracked);
      }
    }
  }
}

TEST_F(PlanarTrackerTest, TracksTwoItemsAtOnce) {
  PlanarTracker tracker({{"card", card}, {"other", other}});
  const std::array<cv::Point2f, 4> left = {{{40, 90}, {260, 80}, {270, 420}, {50, 410}}};
  const std::array<cv::Point2f, 4> right = {{{360, 100}, {590, 110}, {580, 430}, {370, 420}}};
  const cv::Mat frame = frameWith({cardAt(left), {other, fixtures::homographyTo(kItem, right)}});
  // Four frames are twice what one item needs by default, which leaves some slack for finding the
  // second while the first is already followed.
  for (int f = 0; f < 4; ++f) tracker.process(frame);
  const std::vector<TargetEstimate>& e = tracker.estimates();
  ASSERT_TRUE(e[0].tracked);
  ASSERT_TRUE(e[1].tracked);
  EXPECT_LT(cornerDistance(e[0].corners, left), 2.0);
  EXPECT_LT(cornerDistance(e[1].corners, right), 2.0);
}

TEST_F(PlanarTrackerTest, FollowsAMovingItemFrameByFrame) {
  PlanarTracker tracker({{"card", card}});
  // By the last frame, f = 29, the item has moved 174 pixels. Its left side has shrunk from 300 to
  // 213 pixels and its right side has grown to 387, as when it turns about its upright axis. The
  // quad stays within the frame throughout.
  for (int f = 0; f < 30; ++f) {
    // Sliding right and turning a little, as a hand-held camera would see it.
    const float dx = 6.0f * static_cast<float>(f), turn = 1.5f * static_cast<float>(f);
    const std::array<cv::Point2f, 4> quad = {{{120 + dx, 100 + turn}, {320 + dx, 100 - turn},
                                              {320 + dx, 400 + turn}, {120 + dx, 400 - turn}}};
    const TargetEstimate& e = tracker.process(frameWith({cardAt(quad)}, static_cast<std::uint64_t>(f)))[0];
    // One good frame does not make the item tracked yet, so checking starts with the second.
    if (f == 0) continue;
    ASSERT_TRUE(e.tracked) << "frame " << f;
    EXPECT_LT(cornerDistance(e.corners, quad), 2.0) << "frame " << f;
  }
}

TEST_F(PlanarTrackerTest, HoldsAStillItemsCornersStillThroughSensorNoise) {
  PlanarTracker tracker({{"card", card}});
  const Placed placed = cardAt({{{210, 90}, {410, 110}, {400, 400}, {200, 390}}});
  std::vector<std::array<cv::Point2f, 4>> seen;
  for (int f = 0; f < 40; ++f) {
    const TargetEstimate& e = tracker.process(frameWith({placed}, static_cast<std::uint64_t>(f)))[0];
    // The first five frames are left for settling. Frames in which the item is not tracked are
    // skipped here, but the count of 35 below then fails, so a loss cannot go unnoticed.
    if (f >= 5 && e.tracked) seen.push_back(e.corners);
  }
  ASSERT_EQ(seen.size(), 35u);
  for (std::size_t c = 0; c < 4; ++c) {
    cv::Point2f mean(0, 0);
    for (const auto& corners : seen) mean += corners[c] / static_cast<float>(seen.size());
    double spread = 0;
    for (const auto& corners : seen) spread += cv::norm(corners[c] - mean) * cv::norm(corners[c] - mean);
    // This is the root mean square distance of a corner from its own mean, in pixels. It measures
    // jitter alone: a steady offset from the true quad would not show here.
    EXPECT_LT(std::sqrt(spread / static_cast<double>(seen.size())), 0.1) << "corner " << c;
  }
}

TEST_F(PlanarTrackerTest, ScalesReferencesToTheirLongSideAndReportsCornersOfTheScaledReference) {
  TrackerSettings settings;
  settings.referenceLongSide = 180;
  PlanarTracker tracker({{"card", card}}, settings);
  // The item is 240 by 360, so a long side of 180 halves both sides.
  EXPECT_EQ(tracker.referenceSize(0), cv::Size(120, 180));
  EXPECT_EQ(tracker.targetName(0), "card");
  const std::array<cv::Point2f, 4> quad = {{{220, 80}, {420, 80}, {420, 380}, {220, 380}}};
  const cv::Mat frame = frameWith({cardAt(quad)});
  tracker.process(frame);
  const TargetEstimate& e = tracker.process(frame)[0];
  ASSERT_TRUE(e.tracked);
  EXPECT_LT(cornerDistance(e.corners, quad), 2.0);
  // The homography starts from the scaled reference, so the item's bottom right corner is (120,
  // 180), not (240, 360), and must land on (420, 380).
  const cv::Vec3d bottomRight = e.homography * cv::Vec3d(120, 180, 1);
  EXPECT_NEAR(bottomRight[0] / bottomRight[2], 420, 2.0);
  EXPECT_NEAR(bottomRight[1] / bottomRight[2], 380, 2.0);
}

TEST(PlanarTracker, RefusesATargetWithoutAnImageNamingIt) {
  // Caught by hand because the message is checked too: it has to name the target, so that a caller
  // with many targets can tell which image is absent.
  try {
    PlanarTracker tracker({{"blank card", cv::Mat()}});
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("blank card"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace ll::camera
