// Figures: how many frames pass between an item coming fully into view and the tracker counting it
// as tracked, and between the item leaving the view and the tracker letting it go.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

constexpr int kFramesToFind = 5;
constexpr int kFramesToLose = 6;

enum class Way { SlideLeft, SlideRight, SlideUp, SlideDown, Pop };

struct FindLoseCase {
  const char* item;
  double height;
  Way enter;  // slides in from that side, or pops into view (a hand taken away)
  Way leave;  // slides out to that side, or vanishes (covered, taken away)
  std::uint64_t seed;
  // Another item lying still in the left half of the view the whole time, tracked before this one
  // comes: finding a newcomer must not wait for the tracker's attention to go round the kit.
  const char* companion = nullptr;
  double companionHeight = 0;
};

void PrintTo(const FindLoseCase& c, std::ostream* out) {
  *out << c.item;
  if (c.companion) *out << " beside " << c.companion;
}

cv::Point2d offFrame(Way way, cv::Point2d centre) {
  switch (way) {
    case Way::SlideLeft: return {-300, centre.y};
    case Way::SlideRight: return {940, centre.y};
    case Way::SlideUp: return {centre.x, -300};
    case Way::SlideDown: return {centre.x, 780};
    case Way::Pop: return centre;
  }
  return centre;
}

// Frames 0-7 without the item; it enters over frames 8-20 (or appears at 20), stays to 40
// drifting a little, leaves over 40-52 (or vanishes after 40); 12 frames more without it. With a
// companion, the item keeps to the right half of the view.
Scene comingAndGoing(const FindLoseCase& c) {
  Scene scene;
  scene.frameCount = 65;
  scene.background = {BackgroundKind::Clutter, c.seed};
  const cv::Point2d centre(c.companion ? 470 : 320, 240);
  if (c.companion) scene.items.push_back({c.companion, faceOf(c.companion), still({{160, 240}, c.companionHeight})});
  std::vector<PoseKey> keys;
  if (c.enter != Way::Pop) keys.push_back({8, {offFrame(c.enter, centre), c.height, 0, 10}});
  keys.push_back({20, {centre, c.height, 0, 10}});
  keys.push_back({40, {centre + cv::Point2d(15, -10), c.height, 5, 10, 10}});
  if (c.leave != Way::Pop) keys.push_back({52, {offFrame(c.leave, centre), c.height, 5, 10, 10}});
  scene.items.insert(scene.items.begin(), {c.item, faceOf(c.item), keyframed(keys)});
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    e.blurSigma = 0.6;
    return e;
  };
  return scene;
}

class FindAndLose : public ::testing::TestWithParam<FindLoseCase> {};

TEST_P(FindAndLose, FindsAnItemWithinFiveFramesOfFullViewAndLosesItWithinSixOfLeaving) {
  const FindLoseCase& c = GetParam();
  const SyntheticVideo video(comingAndGoing(c));
  PlanarTracker tracker(kitFaces());
  const std::size_t target = targetIndex(tracker, c.item);

  int firstFull = -1, found = -1, gone = -1, lost = -1, early = -1;
  playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
    const ItemTruth& truth = frame.items[0];
    const bool tracked = estimates[target].tracked;
    if (tracked && truth.view == InView::Out && f < 20) early = f;  // before it came in
    if (firstFull < 0 && truth.view == InView::Full) firstFull = f;
    if (found < 0 && tracked && truth.view != InView::Out) found = f;
    if (f > 40 && gone < 0 && truth.view == InView::Out) gone = f;
    if (gone >= 0 && lost < 0 && !tracked) lost = f;
  });

  ASSERT_GE(firstFull, 0);
  ASSERT_GE(gone, 0);
  const int toFind = found < 0 ? video.frameCount() : std::max(0, found - firstFull);
  const int toLose = lost < 0 ? video.frameCount() : lost - gone;
  const std::string beside = c.companion ? std::string(" beside a tracked ") + c.companion : "";
  printFigure("%s%s: %d frames from full view to found (threshold %d), %d from leaving to lost (threshold %d)",
              c.item, beside.c_str(), toFind, kFramesToFind, toLose, kFramesToLose);
  if (c.companion) {
    EXPECT_TRUE(tracker.estimates()[targetIndex(tracker, c.companion)].tracked) << c.companion << " was lost meanwhile";
  }
  EXPECT_EQ(early, -1) << "tracked before it was in view";
  EXPECT_LE(toFind, kFramesToFind);
  EXPECT_LE(toLose, kFramesToLose);
}

INSTANTIATE_TEST_SUITE_P(KitItems, FindAndLose,
                         ::testing::Values(FindLoseCase{"T-05", 300, Way::SlideLeft, Way::SlideRight, 201},
                                           FindLoseCase{"C-02", 300, Way::SlideDown, Way::Pop, 202},
                                           FindLoseCase{"Page-1", 220, Way::Pop, Way::SlideUp, 203},
                                           FindLoseCase{"Level-3", 280, Way::SlideRight, Way::SlideLeft, 204},
                                           FindLoseCase{"T-00", 260, Way::Pop, Way::Pop, 205},
                                           FindLoseCase{"Level-3-Req", 240, Way::SlideUp, Way::SlideDown, 206},
                                           FindLoseCase{"T-02", 260, Way::SlideRight, Way::SlideRight, 207,
                                                        "Level-1", 240},
                                           FindLoseCase{"Page-2", 150, Way::Pop, Way::Pop, 208, "T-06", 300},
                                           FindLoseCase{"T-01", 260, Way::Pop, Way::Pop, 211, "Level-2", 240},
                                           FindLoseCase{"C-01", 260, Way::SlideUp, Way::Pop, 209, "Page-1", 150},
                                           FindLoseCase{"Level-3-Req", 200, Way::Pop, Way::SlideDown, 210, "T-00",
                                                        300}),
                         [](const ::testing::TestParamInfo<FindLoseCase>& info) {
                           std::string name = info.param.item;
                           if (info.param.companion) name = name + "_beside_" + info.param.companion;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace ll::camera::synth
