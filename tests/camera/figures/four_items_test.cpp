// Figure: four items of different kinds in view at once, each drifting and tilting, the light
// changing: how often all four are tracked with their corners within 5 px.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

// Plays a 120-frame scene with one item in each quarter through the tracker and measures the share
// of frames in which all four are tracked with accurate corners. The first few frames are left out
// of that share to give the tracker time to find the items, but they still count for the first
// frame with all four tracked and for items tracked by mistake. Per-item tallies follow the order
// of the scene's items, and the printed figure relies on that order for its fixed names.
constexpr double kCornerTolerance = 5;
// With 115 frames counted, 110 must have all four within tolerance (109 would be 94.8%), so at
// most 5 may fall short.
constexpr double kShareRequired = 0.95;
constexpr int kFoundBudget = 5;

// One item in each quarter of the frame, from frame 0 to 119.
Scene fourItems() {
  Scene scene;
  scene.frameCount = 120;
  scene.background = {BackgroundKind::Clutter, 401};
  // The keys at 0, 60 and 119 span the clip from its first frame to its last.
  scene.items.push_back({"T-01", faceOf("T-01"),
                         keyframed({{0, {{165, 125}, 195, 0, 0, 0}}, {60, {{175, 122}, 200, 8, 20, 0}},
                                    {119, {{160, 128}, 190, -5, 0, 25}}})});
  scene.items.push_back({"C-02", faceOf("C-02"),
                         keyframed({{0, {{480, 128}, 195, 0, 15, 0}}, {60, {{470, 130}, 190, -6, 0, -20}},
                                    {119, {{485, 126}, 195, 4, -15, 0}}})});
  scene.items.push_back({"Page-1", faceOf("Page-1"),
                         keyframed({{0, {{165, 365}, 150, 0, 0, 0}}, {60, {{170, 360}, 155, 5, -20, 0}},
                                    {119, {{160, 368}, 150, -4, 0, 20}}})});
  scene.items.push_back({"Level-2", faceOf("Level-2"),
                         keyframed({{0, {{480, 352}, 180, 0, 0, 10}}, {60, {{475, 350}, 185, -8, 20, 0}},
                                    {119, {{482, 354}, 178, 3, 0, -20}}})});
  scene.effects = [](int f) {
    FrameEffects e;
    e.noiseSigma = 2;
    e.blurSigma = 0.5;
    // Contrast stays between 0.8 and 1.2, and brightness within 12 either way; the different
    // periods keep the two from moving in step.
    e.contrast = 1 + 0.2 * std::sin(f / 15.0);
    e.brightness = 12 * std::sin(f / 11.0);
    return e;
  };
  return scene;
}

TEST(FourItems, TracksFourItemsInViewAtOnce) {
  const SyntheticVideo video(fourItems());
  PlanarTracker tracker(kitFaces());
  std::vector<std::size_t> targets;
  for (const SceneItem& item : video.scene().items) targets.push_back(targetIndex(tracker, item.name));

  int counted = 0, allWithin = 0, allFound = -1, others = 0;
  std::vector<int> missed(targets.size(), 0);
  std::vector<double> errorSum(targets.size(), 0);
  playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
    bool all = true, allTracked = true;
    for (std::size_t k = 0; k < targets.size(); ++k) {
      // Checks the scene itself: an item drifting partly out of view would lower the share without
      // the tracker being at fault.
      EXPECT_EQ(frame.items[k].view, InView::Full) << frame.items[k].name << " frame " << f;
      const TargetEstimate& e = estimates[targets[k]];
      allTracked = allTracked && e.tracked;
      const bool good = e.tracked && cornerError(e.corners, frame.items[k].corners) < kCornerTolerance;
      all = all && good;
      // Must come after all and allTracked are updated, because allFound below needs allTracked
      // from the early frames too.
      if (f < kFoundBudget) continue;
      // An item counts as missed both when it is untracked and when its corners are too far off.
      missed[k] += !good;
      if (e.tracked) errorSum[k] += cornerError(e.corners, frame.items[k].corners);
    }
    for (std::size_t i = 0; i < estimates.size(); ++i) {
      others += estimates[i].tracked && std::find(targets.begin(), targets.end(), i) == targets.end();
    }
    // Stands before the early return so that a frame from 0 to 4 can be recorded; it stays -1 if
    // the four are never tracked together.
    if (allFound < 0 && allTracked) allFound = f;
    if (f < kFoundBudget) return;
    ++counted;
    allWithin += all;
  });

  // The division is done in double, since two ints would give 0 for anything short of a perfect
  // run.
  const double share = static_cast<double>(allWithin) / counted;
  printFigure("four items at once: all four within %g px in %.1f%% of %d frames (threshold %.0f%%); all four "
              "tracked from frame %d; frames off (mean error) T-01 %d (%.1f px), C-02 %d (%.1f px), Page-1 %d "
              "(%.1f px), Level-2 %d (%.1f px)",
              kCornerTolerance, 100 * share, counted, 100 * kShareRequired, allFound, missed[0], errorSum[0] / counted,
              missed[1], errorSum[1] / counted, missed[2], errorSum[2] / counted, missed[3], errorSum[3] / counted);
  EXPECT_GE(share, kShareRequired);
  EXPECT_EQ(others, 0) << "an item not in view was tracked";
}

}  // namespace
}  // namespace ll::camera::synth
