// Figure: how much the tracker's corners shake while an item lies perfectly still and only the
// sensor noise changes from frame to frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

// Plays a motionless item through the tracker with fresh noise in each frame and measures how far
// each reported corner scatters about its own mean. Each parameter supplies the item, its pose and
// the background seed. Samples are collected per corner during playback, and the spread is worked
// out afterwards, when the means can be known. The largest spread of the four corners is the
// figure held against the limit.
constexpr double kJitterLimit = 0.5;  // pixels, standard deviation
// Frames 0 to 9 are skipped, which leaves 40 of the 50 frames to sample.
constexpr int kSettle = 10;           // frames before the corners are sampled

struct StillCase {
  const char* item;
  ItemPose pose;
  std::uint64_t seed;
};

void PrintTo(const StillCase& c, std::ostream* out) { *out << c.item; }

class CornerJitter : public ::testing::TestWithParam<StillCase> {};

TEST_P(CornerJitter, HoldsTheCornersOfAStillItemWithinHalfAPixel) {
  const StillCase& c = GetParam();
  Scene scene;
  scene.frameCount = 50;
  scene.background = {BackgroundKind::Clutter, c.seed};
  scene.items.push_back({c.item, faceOf(c.item), still(c.pose)});
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2.5;
    return e;
  };
  const SyntheticVideo video(std::move(scene));
  PlanarTracker tracker(kitFaces());
  const std::size_t target = targetIndex(tracker, c.item);

  std::array<std::vector<cv::Point2d>, 4> samples;
  int untracked = 0;
  playThrough(video, tracker, [&](int f, const Frame&, const std::vector<TargetEstimate>& estimates) {
    if (f < kSettle) return;
    // An untracked frame adds no sample, so it cannot distort the spread; it fails the test
    // through its own count instead.
    if (!estimates[target].tracked) {
      ++untracked;
      return;
    }
    for (std::size_t k = 0; k < 4; ++k) samples[k].push_back(estimates[target].corners[k]);
  });

  // The spread of each corner about its own mean, in both directions at once.
  double worst = 0;
  for (const auto& points : samples) {
    // The divisor below is the sample count minus one, so a single point would divide by zero. An
    // item that is never tracked leaves worst at 0, and the untracked count is what fails it.
    if (points.size() < 2) continue;
    cv::Point2d mean(0, 0);
    for (const cv::Point2d& p : points) mean += p / static_cast<double>(points.size());
    double sum = 0;
    // The dot product adds the squared x and y offsets. Samples at (0, 0) and (1, 0) have mean
    // (0.5, 0), sum 0.5 and deviation 0.71, over the limit.
    for (const cv::Point2d& p : points) sum += (p - mean).dot(p - mean);
    worst = std::max(worst, std::sqrt(sum / static_cast<double>(points.size() - 1)));
  }
  printFigure("%s still: corner standard deviation %.3f px, worst corner (threshold %g px), over %zu frames",
              c.item, worst, kJitterLimit, samples[0].size());
  EXPECT_EQ(untracked, 0);
  EXPECT_LT(worst, kJitterLimit);
}

INSTANTIATE_TEST_SUITE_P(KitItems, CornerJitter,
                         ::testing::Values(StillCase{"T-04", {{320, 240}, 320, 8, 20, 0}, 601},
                                           StillCase{"Page-2", {{330, 250}, 220}, 602},
                                           StillCase{"Level-2", {{310, 235}, 300, -5, 0, 25}, 603}),
                         [](const ::testing::TestParamInfo<StillCase>& info) {
                           // GoogleTest does not accept a dash in a parameter name, so T-04
                           // becomes T_04.
                           std::string name = info.param.item;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace ll::camera::synth
