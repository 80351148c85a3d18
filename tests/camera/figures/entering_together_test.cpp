// Figure: four items coming into view at the same moment beside one already tracked, how many
// frames pass from each one's full view to its being tracked.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

// Builds a scene with a still board and four cards arriving below it, then records for each item
// the first frame in full view and the first frame tracked. The gap between the two is the figure,
// and the slowest card decides. The board sits at index 0 of the scene, and the test uses that
// same order for its targets and its full and found lists, so changing the order of the scene's
// items changes which one is treated as the board.
constexpr int kFramesToFind = 5;
constexpr double kCornerTolerance = 5;
constexpr int kFrames = 40;
constexpr const char* kNewcomers[] = {"T-02", "T-04", "T-06", "C-01"};

struct EnteringCase {
  const char* name;
  int enterFrames;  // frames the four take to come up from below the view; 0: they appear at once
  std::uint64_t seed;
};

void PrintTo(const EnteringCase& c, std::ostream* out) { *out << c.name; }

// The board lies still at the top the whole time; the four cards come up into a row below it at
// frame 12 and drift a little from there.
Scene fourEntering(const EnteringCase& c) {
  Scene scene;
  scene.frameCount = kFrames;
  scene.background = {BackgroundKind::Clutter, c.seed};
  scene.items.push_back({"Level-1", faceOf("Level-1"), still({{320, 100}, 160, 0, 0, 10})});
  const double xs[] = {85, 240, 400, 555};
  for (int k = 0; k < 4; ++k) {
    const cv::Point2d rest(xs[k], 365);
    std::vector<PoseKey> keys;
    // With enterFrames 6 the card starts at frame 6 with its centre at y 620; with 2 it starts at
    // frame 10 and covers the same distance in a third of the time.
    if (c.enterFrames > 0) keys.push_back({12 - c.enterFrames, {{rest.x, 620}, 180, 0, 0, 0}});
    keys.push_back({12, {rest, 180, 0, 0, 0}});
    // The sideways drift is 6, 2, -2 and -6 px for k from 0 to 3, so the row draws slightly
    // together.
    keys.push_back({kFrames - 1, {rest + cv::Point2d(6 - 4 * k, -5), 180, 3.0 * k - 4, 8, -6}});
    scene.items.push_back({kNewcomers[k], faceOf(kNewcomers[k]), keyframed(keys)});
  }
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    e.blurSigma = 0.6;
    return e;
  };
  return scene;
}

class EnteringTogether : public ::testing::TestWithParam<EnteringCase> {};

TEST_P(EnteringTogether, FindsEveryOneOfFourItemsWithinFiveFramesOfTheirFullView) {
  const SyntheticVideo video(fourEntering(GetParam()));
  PlanarTracker tracker(kitFaces());
  std::vector<std::size_t> targets;
  for (const SceneItem& item : video.scene().items) targets.push_back(targetIndex(tracker, item.name));

  // -1 means not yet seen, which lets the first qualifying frame be kept and later ones ignored.
  std::vector<int> full(targets.size(), -1), found(targets.size(), -1);
  int others = 0, wrong = 0;
  playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
    for (std::size_t k = 0; k < targets.size(); ++k) {
      const TargetEstimate& e = estimates[targets[k]];
      if (full[k] < 0 && frame.items[k].view == InView::Full) full[k] = f;
      // Partial view is enough here, so found can come before full.
      if (found[k] < 0 && e.tracked && frame.items[k].view != InView::Out) found[k] = f;
      // This runs in every frame, also before full view: a tracked item with corners in the wrong
      // place is an error whenever it happens.
      wrong += e.tracked && cornerError(e.corners, frame.items[k].corners) > kCornerTolerance;
    }
    for (std::size_t i = 0; i < estimates.size(); ++i) {
      others += estimates[i].tracked && std::find(targets.begin(), targets.end(), i) == targets.end();
    }
  });

  std::string line;
  int worst = 0;
  // Starts at 1 to leave out the board, which has its own checks below.
  for (std::size_t k = 1; k < targets.size(); ++k) {
    ASSERT_GE(full[k], 0) << video.scene().items[k].name << " never came into full view";
    // Full at 12 and found at 14 gives 2; found at 10 gives 0 instead of -2. A card never found
    // scores 40, far over the threshold of 5.
    const int frames = found[k] < 0 ? kFrames : std::max(0, found[k] - full[k]);
    worst = std::max(worst, frames);
    line += " " + video.scene().items[k].name + " " + std::to_string(frames);
  }
  printFigure("four entering together (%s) beside a tracked board: frames from full view to found:%s; worst %d "
              "(threshold %d)",
              GetParam().name, line.c_str(), worst, kFramesToFind);
  // A board never found would have -1 here and so pass the comparison on the next line, hence this
  // separate check.
  EXPECT_GE(found[0], 0) << "the board was never found";
  EXPECT_LT(found[0], full[1]) << "the board was not tracked before the four came";
  EXPECT_LE(worst, kFramesToFind);
  EXPECT_EQ(wrong, 0) << "frames with a tracked item's corners more than " << kCornerTolerance << " px off";
  EXPECT_EQ(others, 0) << "an item not in view was tracked";
}

INSTANTIATE_TEST_SUITE_P(Cards, EnteringTogether,
                         ::testing::Values(EnteringCase{"sliding up", 6, 501}, EnteringCase{"fast", 2, 502},
                                           EnteringCase{"uncovered", 0, 503}),
                         [](const ::testing::TestParamInfo<EnteringCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace ll::camera::synth
