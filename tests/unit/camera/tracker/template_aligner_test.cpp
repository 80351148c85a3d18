/*
 * Checks that the aligner, given a homography a few pixels off, places reference points well
 * enough for a fit to recover the true corners. Most of the work is a round trip: true corners
 * give a homography, the item is drawn through it into a 640x480 frame, a rough guess goes to the
 * aligner, and the fit of its matches is projected back and compared with the true corners. The
 * last test covers frames that hold nothing to match.
 */
#include "camera/tracker/template_aligner.h"

#include <gtest/gtest.h>

#include "camera/tracker/homography_check.h"
#include "camera/tracker/homography_fit.h"
#include "camera/source/grey_image.h"
#include "tests/unit/camera/tracker/tracker_fixtures.h"

namespace ll::camera {
namespace {

const cv::Size kItem(320, 480);

class TemplateAlignerTest : public ::testing::Test {
 protected:
  // The initialisers run in field order, so the item must stay declared above the aligner, which
  // reads it here. The list holds a single picture, hence the 0 passed to align.
  TemplateAlignerTest() : item(fixtures::texturedItem(kItem, 31)), aligner(std::vector<cv::Mat>{toGrey(item)}) {}
  cv::Mat item;
  TemplateAligner aligner;
};

TEST_F(TemplateAlignerTest, PlacesTheReferencePointsExactlyFromAHomographyAFewPixelsOff) {
  const std::array<cv::Point2f, 4> truth = {{{230, 90}, {400, 120}, {420, 400}, {210, 380}}};
  const cv::Matx33d h = fixtures::homographyTo(kItem, truth);
  const cv::Mat frame = toGrey(fixtures::withNoise(fixtures::drawItems(fixtures::background({640, 480}, 2), {{item, h}}), 2, 3));
  // Three pixels off and a little turned.
  const std::array<cv::Point2f, 4> rough = {{{233, 88}, {402, 118}, {424, 402}, {212, 383}}};
  const PointMatches placed = aligner.align(0, frame, fixtures::homographyTo(kItem, rough));
  ASSERT_GE(placed.size(), 40u);
  const std::optional<HomographyFit> fit = fitHomography(placed, {2, 15, 0.5});
  ASSERT_TRUE(fit);
  // The distance is that of the worst corner, so 0.3 bounds all four. The rough guess is up to 4.5
  // pixels off (4 and 2 at the third corner) and could not pass by itself.
  EXPECT_LT(fixtures::cornerDistance(projectCorners(fit->homography, kItem), truth), 0.3);
}

TEST_F(TemplateAlignerTest, PlacesPointsUnderOtherLighting) {
  const std::array<cv::Point2f, 4> truth = {{{230, 90}, {400, 90}, {400, 345}, {230, 345}}};
  const cv::Matx33d h = fixtures::homographyTo(kItem, truth);
  cv::Mat frame = toGrey(fixtures::drawItems(fixtures::background({640, 480}, 2), {{item, h}}));
  // Halves the contrast and lifts the black level: grey 0 becomes 60 and grey 200 becomes 160.
  frame.convertTo(frame, CV_8U, 0.5, 60);  // dim and washed out
  const PointMatches placed = aligner.align(0, frame, fixtures::homographyTo(kItem, {{{232, 91}, {402, 91}, {402, 347}, {232, 347}}}));
  const std::optional<HomographyFit> fit = fitHomography(placed, {2, 15, 0.5});
  ASSERT_TRUE(fit);
  EXPECT_LT(fixtures::cornerDistance(projectCorners(fit->homography, kItem), truth), 0.5);
}

TEST_F(TemplateAlignerTest, PlacesNothingForAnItemOutsideTheFrame) {
  const cv::Mat frame = toGrey(fixtures::background({640, 480}, 2));
  // The matrix only shifts by 900 in x, which puts the item's left edge past the 640-pixel frame.
  EXPECT_EQ(aligner.align(0, frame, cv::Matx33d(1, 0, 900, 0, 1, 0, 0, 0, 1)).size(), 0u);
  EXPECT_EQ(aligner.align(0, cv::Mat(), cv::Matx33d::eye()).size(), 0u);
}

}  // namespace
}  // namespace ll::camera
