// Figure: items the tracker claims to see in 1,000 frames of desks with no kit item on them.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

// Plays ten clips of cluttered background without any item through a single tracker and counts the
// frames in which it reports something as tracked. Each clip gets its own seed, which sets the
// background, the noise and the phase of the pan. The tracker is not rebuilt between clips, so
// whatever state it holds carries over each cut.
constexpr int kClips = 10;
constexpr int kFramesPerClip = 100;

// A desk drifting under the camera, the light changing, focus coming and going.
Scene emptyDesk(std::uint64_t seed) {
  Scene scene;
  scene.frameCount = kFramesPerClip;
  scene.background = {BackgroundKind::Clutter, seed};
  scene.background.panMargin = 60;
  // The offset runs from 10 to 110 across and from 20 to 100 down, so it never goes negative.
  scene.background.pan = [phase = static_cast<double>(seed)](int f) {
    return cv::Point2d(60 + 50 * std::sin(f / 23.0 + phase), 60 + 40 * std::sin(f / 31.0 + 2 * phase));
  };
  scene.noiseSeed = seed;
  scene.effects = [](int f) {
    FrameEffects e;
    e.noiseSigma = 2.5;
    // Swings between 0 and 1, so the blur fades out fully but never falls below zero.
    e.blurSigma = 0.5 + 0.5 * std::sin(f / 9.0);
    e.contrast = 1 + 0.25 * std::sin(f / 17.0);
    e.brightness = 15 * std::sin(f / 13.0);
    return e;
  };
  return scene;
}

TEST(FalsePositives, NoItemIsTrackedInAThousandFramesWithoutAnyItem) {
  PlanarTracker tracker(kitFaces());
  int framesWithAny = 0, measured = 0;
  std::set<std::string> seen;
  for (int clip = 0; clip < kClips; ++clip) {
    const SyntheticVideo video(emptyDesk(300 + static_cast<std::uint64_t>(clip)));
    playThrough(video, tracker, [&](int, const Frame&, const std::vector<TargetEstimate>& estimates) {
      bool any = false;
      for (std::size_t i = 0; i < estimates.size(); ++i) {
        // Counted before the tracked check, so measurements that never led to tracking show up in
        // the figure; only tracked frames are judged.
        measured += estimates[i].measured;
        if (!estimates[i].tracked) continue;
        seen.insert(tracker.targetName(i));
        any = true;
      }
      // A frame with several false items counts once.
      framesWithAny += any;
    });
  }
  std::string names;
  for (const std::string& name : seen) names += " " + name;
  printFigure("%d frames of %d with an item tracked where there is none (threshold 0); %d single-frame "
              "measurements before hysteresis%s%s",
              framesWithAny, kClips * kFramesPerClip, measured, names.empty() ? "" : "; seen:", names.c_str());
  EXPECT_EQ(framesWithAny, 0);
}

}  // namespace
}  // namespace ll::camera::synth
