/*
 * Decides whether a homography could be a camera's view of a flat rectangle, using hand-picked
 * quads and matrices. Each quad is turned into a homography, judged by isPlausibleView, and
 * projected back with projectCorners to show that the homography really leads to those corners.
 * The later tests build matrices directly, for cases that four finite corners cannot express.
 */
#include "camera/tracker/homography_check.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/unit/camera/tracker/tracker_fixtures.h"

namespace ll::camera {
namespace {

const cv::Size kReference(320, 480);
const cv::Size kFrame(640, 480);

// Corners follow the reference's order: top left, top right, bottom right, bottom left. The order
// carries meaning, as the same four points listed the other way round describe a mirrored item.
struct Quad {
  const char* name;
  std::array<cv::Point2f, 4> corners;  // where the homography takes the reference's corners
  bool plausible;
};

class HomographyCheckQuads : public ::testing::TestWithParam<Quad> {};

TEST_P(HomographyCheckQuads, TakesOnlyAViewACameraCouldHaveOfAFlatItem) {
  const cv::Matx33d h = fixtures::homographyTo(kReference, GetParam().corners);
  EXPECT_EQ(isPlausibleView(h, kReference, kFrame), GetParam().plausible);
  EXPECT_LT(fixtures::cornerDistance(projectCorners(h, kReference), GetParam().corners), 1e-3);
}

// Leaving the frame in part is accepted, even with a corner at x 760 of 640. Mirrored swaps left
// and right; the bow tie swaps the two bottom corners so that the sides cross. In
// ACornerAlmostFlat the third corner, (300, 102), lies inside the triangle of the other three,
// which dents the outline.
INSTANTIATE_TEST_SUITE_P(
    Quads, HomographyCheckQuads,
    ::testing::Values(Quad{"Facing", {{{220, 90}, {420, 90}, {420, 390}, {220, 390}}}, true},
                      Quad{"TiltedFortyFive", {{{250, 120}, {390, 120}, {440, 400}, {200, 400}}}, true},
                      Quad{"PartlyOutOfTheFrame", {{{500, 100}, {760, 110}, {750, 500}, {490, 480}}}, true},
                      Quad{"Mirrored", {{{420, 90}, {220, 90}, {220, 390}, {420, 390}}}, false},
                      Quad{"FoldedIntoABowTie", {{{220, 90}, {420, 90}, {220, 390}, {420, 390}}}, false},
                      Quad{"Tiny", {{{300, 200}, {310, 200}, {310, 215}, {300, 215}}}, false},
                      Quad{"PastGrazing", {{{300, 100}, {320, 100}, {600, 400}, {20, 400}}}, false},
                      Quad{"StretchedThin", {{{100, 230}, {540, 230}, {540, 250}, {100, 250}}}, false},
                      Quad{"FarOutsideTheFrame", {{{3000, 90}, {3200, 90}, {3200, 390}, {3000, 390}}}, false},
                      Quad{"ACornerAlmostFlat", {{{100, 100}, {500, 100}, {300, 102}, {100, 400}}}, false}),
    [](const ::testing::TestParamInfo<Quad>& info) { return std::string(info.param.name); });

TEST(HomographyCheck, RefusesAHomographyThatPutsPartOfTheItemBehindTheCamera) {
  // w changes sign across the reference: its far side is beyond the horizon.
  const cv::Matx33d h(1, 0, 100, 0, 1, 50, 0, -0.004, 1);
  EXPECT_FALSE(isPlausibleView(h, kReference, kFrame));
  // Negated, w is -1 at all four corners. What counts is that the sign is the same across the
  // item, not that it is positive.
  EXPECT_TRUE(isPlausibleView(-1 * cv::Matx33d(1, 0, 150, 0, 1, 0, 0, 0, 1), kReference, kFrame))
      << "a homography and its negative are the same";
}

TEST(HomographyCheck, RefusesAHomographyThatIsNoNumber) {
  cv::Matx33d h = cv::Matx33d::eye();
  // Comparisons with NaN are false, so a check written as "refuse if too large" would let it
  // through.
  h(0, 2) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(isPlausibleView(h, kReference, kFrame));
  // All zeros gives w = 0 everywhere, leaving nothing to divide by; the empty reference below puts
  // its four corners on one point.
  EXPECT_FALSE(isPlausibleView(cv::Matx33d::zeros(), kReference, kFrame));
  EXPECT_FALSE(isPlausibleView(cv::Matx33d::eye(), cv::Size(0, 0), kFrame));
}

}  // namespace
}  // namespace ll::camera
