// Figure on real photographs: the graffiti wall pair that ships with OpenCV's examples (graf1.png
// seen again in graf3.png from a slant) and its measured homography H1to3p.xml. With graf1 among
// the kit's faces as a target, the tracker's homography must put graf1's corners in graf3 where
// the measured one does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <opencv2/core/persistence.hpp>
#include <opencv2/imgcodecs.hpp>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

constexpr double kCornerTolerance = 5;
constexpr int kFramesAllowed = 10;  // the same photograph again and again until it counts as tracked

const std::string kDataDir = LL_OPENCV_SAMPLES_DIR;

cv::Point2d apply(const cv::Matx33d& h, cv::Point2d p) {
  const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1);
  return {q[0] / q[2], q[1] / q[2]};
}

TEST(GraffitiPhotographs, MatchesTheMeasuredHomographyWithinFivePixelsAtTheCorners) {
  const std::string first = kDataDir + "/graf1.png", third = kDataDir + "/graf3.png",
                    truthFile = kDataDir + "/H1to3p.xml";
  for (const std::string& path : {first, third, truthFile}) {
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is missing (Debian package opencv-doc)";
  }
  const cv::Mat graf1 = cv::imread(first, cv::IMREAD_COLOR), graf3 = cv::imread(third, cv::IMREAD_COLOR);
  ASSERT_FALSE(graf1.empty()) << first;
  ASSERT_FALSE(graf3.empty()) << third;
  cv::FileStorage storage(truthFile, cv::FileStorage::READ);
  ASSERT_TRUE(storage.isOpened()) << truthFile;
  cv::Mat measured;
  storage["H13"] >> measured;
  ASSERT_EQ(measured.size(), cv::Size(3, 3)) << truthFile << ": no 3x3 matrix H13";
  const cv::Matx33d truth(measured);

  std::vector<PlanarTarget> targets = kitFaces();
  targets.push_back({"graf1", graf1});
  PlanarTracker tracker(targets);
  const std::size_t target = targetIndex(tracker, "graf1");
  int frames = 0;
  while (frames < kFramesAllowed && !tracker.process(graf3)[target].tracked) ++frames;
  const TargetEstimate& e = tracker.estimates()[target];
  ASSERT_TRUE(e.tracked) << "graf1 not found in graf3 in " << kFramesAllowed << " frames";

  // The tracker's homography starts from its own reference pixels, the photograph scaled (pixel
  // centres at whole numbers, so the scaling keeps the image's outer edges in place).
  const cv::Size reference = tracker.referenceSize(target);
  const double sx = static_cast<double>(reference.width) / graf1.cols;
  const double sy = static_cast<double>(reference.height) / graf1.rows;
  const cv::Matx33d toReference(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
  const double w = graf1.cols - 1, h = graf1.rows - 1;
  double worst = 0;
  for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(w, 0), cv::Point2d(w, h), cv::Point2d(0, h)}) {
    worst = std::max(worst, cv::norm(apply(e.homography * toReference, corner) - apply(truth, corner)));
  }
  int othersTracked = 0;
  for (std::size_t i = 0; i < tracker.targetCount(); ++i) othersTracked += i != target && tracker.estimates()[i].tracked;
  printFigure("graf1 -> graf3: corner error %.2f px against H1to3p (threshold %g px), found after %d frames",
              worst, kCornerTolerance, frames + 1);
  EXPECT_LT(worst, kCornerTolerance);
  EXPECT_EQ(othersTracked, 0) << "a kit item was seen in the photograph";
}

}  // namespace
}  // namespace ll::camera::synth
