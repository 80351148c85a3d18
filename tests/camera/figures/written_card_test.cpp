// Figure: cards that a class has written on (pen strokes in every field) are found, followed and
// told apart as well as blank ones, though the tracker knows only the blank faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/camera/figures/figure_support.h"
#include "synth/handwriting.h"

namespace ll::camera::synth {
namespace {

// Renders two cards with pen strokes on their faces, side by side, and plays the clip through a
// tracker that is given the faces without strokes. Index 0 stands for the item and index 1 for the
// card beside it in the scene, in the target list and in every tally, so those orders must stay
// the same. The per-frame callback only gathers counts; the figures are worked out and checked
// once the clip is over. Tracking of any third item is counted over the whole clip, including the
// frames in which the cards are still sliding in.
constexpr double kCornerTolerance = 5;  // pixels
constexpr double kShareRequired = 0.95;
constexpr int kFoundBudget = 5;         // frames from full view to tracked

struct WrittenCase {
  const char* item;
  const char* beside;  // a second written card of the same layout, in view with it
  std::uint64_t seed;
};

void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.item << " beside " << c.beside; }

// Both cards slide in from the sides, then turn and roll a little as hands holding them would,
// under soft blur and sensor noise.
Scene writtenCards(const WrittenCase& c) {
  Scene scene;
  scene.frameCount = 110;
  scene.background = {BackgroundKind::Clutter, c.seed};
  const double h = 270;
  // The strokes go on the drawn face only. The second card takes the next seed, so that its
  // strokes are not drawn from the same one.
  scene.items.push_back({c.item, withHandwriting(faceOf(c.item), c.item, c.seed),
                         keyframed({{0, {{-120, 240}, h}},
                                    {15, {{200, 240}, h, -5}},
                                    {40, {{190, 235}, h, 5, 30}},
                                    {65, {{210, 245}, 0.9 * h, -10, 0, 30}},
                                    {90, {{200, 240}, h, 0, -25, -20}},
                                    {109, {{200, 240}, h}}})});
  // Both cards start with their centres outside the 640 px frame, at x = -120 and 760, so neither
  // is in full view at frame 0 and finding them is part of the test.
  scene.items.push_back({c.beside, withHandwriting(faceOf(c.beside), c.beside, c.seed + 1),
                         keyframed({{0, {{760, 240}, h}},
                                    {15, {{450, 240}, h, 6}},
                                    {45, {{455, 245}, h, -4, -25}},
                                    {75, {{445, 235}, 0.9 * h, 8, 0, -30}},
                                    {109, {{450, 240}, h}}})});
  scene.effects = [](int f) {
    FrameEffects e;
    // Swings between 0 and 0.8 with a period of 37 frames. The offset equals the amplitude, which
    // keeps sigma from going negative.
    e.blurSigma = 0.4 + 0.4 * std::sin(f * 2 * 3.14159265 / 37);
    e.noiseSigma = 2;
    return e;
  };
  return scene;
}

class WrittenCards : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenCards, AreFoundWithinFiveFramesFollowedWithinFivePixelsAndNotTakenForOthers) {
  const WrittenCase& c = GetParam();
  const SyntheticVideo video(writtenCards(c));
  PlanarTracker tracker(kitFaces());
  const std::vector<std::size_t> targets = {targetIndex(tracker, c.item), targetIndex(tracker, c.beside)};

  std::vector<int> firstFull(2, -1), found(2, -1), counted(2, 0), within(2, 0);
  std::vector<double> worst(2, 0);
  int others = 0;
  playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
    for (std::size_t i = 0; i < estimates.size(); ++i) {
      // Adds one for each wrong target in each frame, so two of them in one frame count as two.
      others += estimates[i].tracked && std::find(targets.begin(), targets.end(), i) == targets.end();
    }
    for (std::size_t k = 0; k < 2; ++k) {
      const ItemTruth& truth = frame.items[k];
      const TargetEstimate& e = estimates[targets[k]];
      // Nothing below runs for a card partly out of view. A card tracked while still sliding in is
      // therefore recorded as found at its first full frame, and the frames to find it are never
      // negative.
      if (truth.view != InView::Full) continue;
      if (firstFull[k] < 0) firstFull[k] = f;
      // Being tracked is enough to count as found; how close the corners are is judged separately,
      // after the grace period.
      if (found[k] < 0 && e.tracked) found[k] = f;
      // If full view starts at frame 12, frames 12 to 16 are forgiven and counting starts at 17.
      // The grace period runs once, from the first full view.
      if (f < firstFull[k] + kFoundBudget) continue;
      // Counted before the tracked check, so that a lost card lowers the share instead of dropping
      // out of it.
      ++counted[k];
      if (!e.tracked) continue;
      const double error = cornerError(e.corners, truth.corners);
      worst[k] = std::max(worst[k], error);
      within[k] += error < kCornerTolerance;
    }
  });

  for (std::size_t k = 0; k < 2; ++k) {
    const char* name = k == 0 ? c.item : c.beside;
    ASSERT_GE(firstFull[k], 0) << name;
    // Keeps the division below from having a zero divisor.
    ASSERT_GT(counted[k], 0) << name;
    const int framesToFound = found[k] < 0 ? -1 : found[k] - firstFull[k];
    const double share = static_cast<double>(within[k]) / counted[k];
    printFigure("written %s (beside written %s): found %d frames after full view (threshold %d); corner "
                "error < %g px in %.1f%% of %d frames (threshold %.0f%%), worst %.2f px; other targets "
                "tracked in %d frame-targets",
                name, k == 0 ? c.beside : c.item, framesToFound, kFoundBudget, kCornerTolerance, 100 * share,
                counted[k], 100 * kShareRequired, worst[k], others);
    // Needed beside the next check, since a card never found has framesToFound of -1, which is
    // within the budget.
    EXPECT_GE(found[k], 0) << name << " never found";
    EXPECT_LE(framesToFound, kFoundBudget) << name;
    EXPECT_GE(share, kShareRequired) << name;
  }
  EXPECT_EQ(others, 0) << "another kit item was taken to be in view";
}

INSTANTIATE_TEST_SUITE_P(KitItems, WrittenCards,
                         ::testing::Values(WrittenCase{"T-03", "T-04", 301}, WrittenCase{"C-01", "C-02", 302},
                                           WrittenCase{"T-00", "T-05", 303}),
                         [](const ::testing::TestParamInfo<WrittenCase>& info) {
                           std::string name = std::string(info.param.item) + "_beside_" + info.param.beside;
                           // Test names may hold only letters, digits and underscores, so the
                           // hyphens of the item names are replaced: T_03_beside_T_04.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace ll::camera::synth
