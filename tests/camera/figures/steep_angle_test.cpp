// Figure: items held still at a steep angle to the camera, from the moment they come into view
// (a hand taken away): in how many of the cases each is found within 10 frames.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

// Plays one short synthetic clip for each held pose through a fresh tracker and records the first
// frame in which the right item is tracked with its corners in tolerance. The pose list of a
// SteepCase drives the loop; the scene built from each pose supplies both the image and the true
// corners that the estimate is measured against. A new tracker for each clip means no pose profits
// from an item already being followed. Results from all the clips are pooled into one share, which
// is checked once after the loop.
constexpr int kFramesToFind = 10;
constexpr double kShareRequired = 0.9;
constexpr double kCornerTolerance = 5;

struct Held {
  const char* item;
  double height;
  double tiltX, tiltY, roll;
};

struct SteepCase {
  const char* name;
  std::vector<Held> held;  // each its own clip
};

void PrintTo(const SteepCase& c, std::ostream* out) { *out << c.name; }

// The angle between the item's face and the image plane.
double offAxis(const Held& h) {
  // The face's normal makes an angle with the viewing axis whose cosine is the product of the two
  // tilt cosines; roll turns the item within its own plane and so does not enter. Tilts of -45 and
  // 45 give 0.707 * 0.707 = 0.5, which is 60 degrees.
  return std::acos(std::cos(h.tiltX * CV_PI / 180) * std::cos(h.tiltY * CV_PI / 180)) * 180 / CV_PI;
}

class SteepAngle : public ::testing::TestWithParam<SteepCase> {};

TEST_P(SteepAngle, FindsItemsHeldStillAtASteepAngleWithinTenFrames) {
  const SteepCase& c = GetParam();
  int foundInTime = 0, strangers = 0;
  std::string line;
  std::uint64_t seed = 801;
  for (const Held& h : c.held) {
    Scene scene;
    scene.frameCount = kFramesToFind + 2;
    scene.background = {BackgroundKind::Clutter, seed++};
    // ItemPose takes roll before the tilts, while Held lists it last, so the fields are reordered
    // here.
    scene.items.push_back({h.item, faceOf(h.item), still({{320, 240}, h.height, h.roll, h.tiltX, h.tiltY})});
    scene.effects = [](int) {
      FrameEffects e;
      e.noiseSigma = 2;
      e.blurSigma = 0.6;
      return e;
    };
    const SyntheticVideo video(std::move(scene));
    PlanarTracker tracker(kitFaces());
    const std::size_t target = targetIndex(tracker, h.item);
    int found = -1;
    playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
      // A fatal assertion inside a lambda leaves only the lambda, so the test itself goes on after
      // a failure here.
      ASSERT_EQ(frame.items[0].view, InView::Full) << h.item;
      for (std::size_t i = 0; i < estimates.size(); ++i) strangers += i != target && estimates[i].tracked;
      const TargetEstimate& e = estimates[target];
      if (found < 0 && e.tracked && cornerError(e.corners, frame.items[0].corners) < kCornerTolerance) found = f;
    });
    // The frame number counts from 0 and the clip has frames 0 to 11, so a first find in frame 11
    // is printed but is not in time.
    const bool inTime = found >= 0 && found <= kFramesToFind;
    foundInTime += inTime;
    line += std::string(line.empty() ? "" : ", ") + h.item + " at " + std::to_string(cvRound(offAxis(h))) + "° " +
            (found < 0 ? std::string("never") : std::to_string(found));
  }
  const double share = static_cast<double>(foundInTime) / c.held.size();
  printFigure("held still %s: found within %d frames in %d of %zu cases, %.0f%% (threshold %.0f%%): %s; other items "
              "tracked in %d frames",
              c.name, kFramesToFind, foundInTime, c.held.size(), 100 * share, 100 * kShareRequired, line.c_str(),
              strangers);
  // With eight poses in a case, seven found gives 0.875, below 0.9, so one miss fails the case.
  EXPECT_GE(share, kShareRequired);
  EXPECT_EQ(strangers, 0) << "an item not in view was tracked";
}

// Turned about one axis, about both, and rolled besides; cards, a contract, a page and boards.
INSTANTIATE_TEST_SUITE_P(
    KitItems, SteepAngle,
    ::testing::Values(SteepCase{"at 50 degrees",
                                {{"T-03", 300, 0, 50, 0}, {"T-05", 300, 50, 0, 0}, {"C-02", 300, -35, 38, 10},
                                 {"Page-1", 240, 30, -42, -8}, {"Level-2", 260, -50, 0, 5}, {"T-01", 300, 0, -50, 0},
                                 {"Level-3-Req", 260, 38, 35, 0}, {"T-06", 280, -42, -30, 15}}},
                      SteepCase{"at 60 degrees",
                                {{"T-03", 320, 0, 60, 0}, {"T-05", 320, 60, 0, 0}, {"C-02", 320, -45, 45, 10},
                                 {"Page-1", 260, 40, -49, -8}, {"Level-2", 280, -60, 0, 5}, {"T-01", 320, 0, -60, 0},
                                 {"Level-3-Req", 280, 49, 40, 0}, {"T-06", 300, -45, -45, 15}}}),
    [](const ::testing::TestParamInfo<SteepCase>& info) { return info.index == 0 ? "at_50_degrees" : "at_60_degrees"; });

}  // namespace
}  // namespace ll::camera::synth
