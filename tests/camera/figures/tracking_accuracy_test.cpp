// Figure: how closely the tracker's corners follow an item that turns up to 45 degrees away from
// the camera, rolls and changes size, under blur up to sigma 1 and sensor noise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

constexpr double kCornerTolerance = 5;  // pixels
constexpr double kShareRequired = 0.95;
constexpr int kFoundBudget = 5;         // frames after coming into view that the figure forgives

struct AccuracyCase {
  const char* item;
  double height;  // pixels when facing the camera: as large as stays in the frame at 45 degrees
  std::uint64_t seed;
};

void PrintTo(const AccuracyCase& c, std::ostream* out) { *out << c.item << " at " << c.height << " px"; }

// 120 frames, a turn every 20 (a hand turning the item at a brisk pace): facing, 45 degrees about
// x, rolled and smaller, 45 about y, 44 about both, 45 the other way about y and rolled the other
// way, facing again; the blur swings between sigma 0 and 1.
Scene turningItem(const AccuracyCase& c) {
  Scene scene;
  scene.frameCount = 120;
  scene.background = {BackgroundKind::Clutter, c.seed};
  const double h = c.height;
  scene.items.push_back({c.item, faceOf(c.item),
                         keyframed({{0, {{320, 240}, h}},
                                    {20, {{320, 235}, h, 0, 45}},
                                    {40, {{300, 250}, 0.85 * h, 20, 0, 0}},
                                    {60, {{330, 240}, h, 10, 0, 45}},
                                    {80, {{320, 230}, h, 0, -32, -32}},
                                    {100, {{310, 245}, 0.9 * h, -15, 0, -45}},
                                    {119, {{320, 240}, h}}})});
  scene.effects = [](int f) {
    FrameEffects e;
    e.blurSigma = 0.5 + 0.5 * std::sin(f * 2 * 3.14159265 / 40);
    e.noiseSigma = 2;
    return e;
  };
  return scene;
}

class TrackingAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(TrackingAccuracy, KeepsCornersWithinFivePixelsUpToFortyFiveDegreesOfTiltAndBlurSigmaOne) {
  const AccuracyCase& c = GetParam();
  const SyntheticVideo video(turningItem(c));
  PlanarTracker tracker(kitFaces());
  const std::size_t target = targetIndex(tracker, c.item);

  int counted = 0, within = 0, untracked = 0, others = 0;
  double worst = 0, sum = 0;
  int firstFull = -1;
  playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
    for (std::size_t i = 0; i < estimates.size(); ++i) others += i != target && estimates[i].tracked;
    const ItemTruth& truth = frame.items[0];
    if (truth.view != InView::Full) return;
    if (firstFull < 0) firstFull = f;
    if (f < firstFull + kFoundBudget) return;
    ++counted;
    const TargetEstimate& e = estimates[target];
    if (!e.tracked) {
      ++untracked;
      return;
    }
    const double error = cornerError(e.corners, truth.corners);
    worst = std::max(worst, error);
    sum += error;
    within += error < kCornerTolerance;
  });

  ASSERT_GT(counted, 0);
  const double share = static_cast<double>(within) / counted;
  printFigure("%s: corner error < %g px in %.1f%% of %d frames (threshold %.0f%%); untracked in %d, "
              "mean error %.2f px, worst %.2f px; other targets tracked in %d frame-targets",
              c.item, kCornerTolerance, 100 * share, counted, 100 * kShareRequired, untracked,
              counted > untracked ? sum / (counted - untracked) : 0.0, worst, others);
  EXPECT_GE(share, kShareRequired);
  EXPECT_EQ(others, 0) << "another kit item was taken to be in view";
}

INSTANTIATE_TEST_SUITE_P(KitItems, TrackingAccuracy,
                         ::testing::Values(AccuracyCase{"T-03", 330, 101}, AccuracyCase{"C-01", 330, 102},
                                           AccuracyCase{"Page-2", 230, 103}, AccuracyCase{"Level-1", 280, 104},
                                           AccuracyCase{"Level-3-Req", 280, 105}),
                         [](const ::testing::TestParamInfo<AccuracyCase>& info) {
                           std::string name = info.param.item;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace ll::camera::synth
