/*
 * Matches ORB features of drawn frames against an index built from several reference pictures, and
 * judges the matches by geometry. The index returns one list of point pairs per target, in the
 * order the references were given. Because the tests choose the homography that places an item,
 * they can tell true matches from chance ones by projecting the reference points with it.
 */
#include "camera/tracker/feature_index.h"

#include <gtest/gtest.h>

#include "camera/source/grey_image.h"
#include "tests/unit/camera/tracker/tracker_fixtures.h"

namespace ll::camera {
namespace {

const cv::Size kItem(320, 480);

struct FrameFeatures {
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
};

FrameFeatures featuresOf(const cv::Mat& frame) {
  FrameFeatures out;
  cv::ORB::create(1500)->detectAndCompute(toGrey(frame), cv::noArray(), out.keypoints, out.descriptors);
  return out;
}

// How many matches put their reference point where the homography says the frame shows it.
std::size_t consistent(const PointMatches& m, const cv::Matx33d& h) {
  // Each point is projected and divided by its third coordinate, then counted if it lands less
  // than 3 pixels from the matched frame point. The comparison adds 1 or 0.
  std::size_t n = 0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const cv::Vec3d p = h * cv::Vec3d(m.reference[i].x, m.reference[i].y, 1);
    n += cv::norm(cv::Point2f(static_cast<float>(p[0] / p[2]), static_cast<float>(p[1] / p[2])) - m.frame[i]) < 3;
  }
  return n;
}

TEST(FeatureIndex, MatchesFrameFeaturesToTheTargetThatPrintsThem) {
  const cv::Mat a = fixtures::texturedItem(kItem, 1), b = fixtures::texturedItem(kItem, 2);
  // The picture in view is b, at index 1, so a result that mixed up the target order would fail
  // below.
  const FeatureIndex index(std::vector<cv::Mat>{toGrey(a), toGrey(b)}, 500);
  const cv::Matx33d h = fixtures::homographyTo(kItem, {{{200, 60}, {420, 80}, {410, 420}, {190, 400}}});
  const FrameFeatures frame = featuresOf(fixtures::drawItems(fixtures::background({640, 480}, 4), {{b, h}}));
  const std::vector<PointMatches> matches = index.match(frame.keypoints, frame.descriptors);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_GE(consistent(matches[1], h), 40u);
  // Counting good matches is not enough: more than four in five must agree with the homography, or
  // a flood of wrong ones could hide behind 40 right ones.
  EXPECT_GT(static_cast<double>(consistent(matches[1], h)), 0.8 * static_cast<double>(matches[1].size()));
  EXPECT_LT(matches[0].size(), matches[1].size() / 2) << "the target not in view gets chance matches only";
  EXPECT_LT(consistent(matches[0], h), 5u);

  // The mask leaves out the very target that is in view, so its empty list comes from the mask and
  // not from a lack of matches. Its slot stays in the result, which keeps the indices valid.
  std::vector<bool> onlyTheFirst = {true, false};
  EXPECT_TRUE(index.match(frame.keypoints, frame.descriptors, onlyTheFirst)[1].frame.empty())
      << "a target not wanted gets none";
}

TEST(FeatureIndex, MatchesNothingThatTwoTargetsPrintAlike) {
  // Two copies of one picture: every feature in view has its twin in the other target.
  const cv::Mat a = fixtures::texturedItem(kItem, 1);
  const FeatureIndex index(std::vector<cv::Mat>{toGrey(a), toGrey(a)}, 500);
  const cv::Matx33d h = fixtures::homographyTo(kItem, {{{200, 60}, {420, 80}, {410, 420}, {190, 400}}});
  const FrameFeatures frame = featuresOf(fixtures::drawItems(fixtures::background({640, 480}, 4), {{a, h}}));
  const std::vector<PointMatches> matches = index.match(frame.keypoints, frame.descriptors);
  // A feature fits both copies equally well, so it cannot tell which target is in view. The limit
  // is on the sum, since matches given to either copy would be arbitrary.
  EXPECT_LT(matches[0].size() + matches[1].size(), 15u);
}

TEST(FeatureIndex, KeepsATargetWithoutFeaturesAndNeverMatchesIt) {
  const cv::Mat a = fixtures::texturedItem(kItem, 1);
  // A flat grey picture has no corners for ORB to find. It still takes index 0, so the textured
  // item must be found at index 1.
  const FeatureIndex index(std::vector<cv::Mat>{cv::Mat(kItem, CV_8U, cv::Scalar(128)), toGrey(a)}, 500);
  EXPECT_EQ(index.featureCount(0), 0u);
  const FrameFeatures frame = featuresOf(fixtures::drawItems(fixtures::background({640, 480}, 4),
                                                             {{a, cv::Matx33d(1, 0, 100, 0, 1, 0, 0, 0, 1)}}));
  const std::vector<PointMatches> matches = index.match(frame.keypoints, frame.descriptors);
  EXPECT_TRUE(matches[0].frame.empty());
  EXPECT_GE(matches[1].size(), 40u);
  // With no targets the result has no lists at all, rather than one empty list.
  EXPECT_TRUE(FeatureIndex(std::vector<cv::Mat>{}, 500).match(frame.keypoints, frame.descriptors).empty());
}

}  // namespace
}  // namespace ll::camera
