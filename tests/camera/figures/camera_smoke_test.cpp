// A few frames through the tracker and the QR reader: short enough for the sanitizer build, where
// the figures themselves do not run.

#include <gtest/gtest.h>

#include "camera/qr/qr_reader.h"
#include "camera/qr/zxing/zxing_qr_decode.h"
#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

TEST(CameraSmoke, FindsAStillCardAndReadsItsCodeInAFewFrames) {
  Scene scene;
  scene.frameCount = 6;
  scene.items.push_back({"T-03", faceOf("T-03"), still({{320, 240}, 400}, 1)});
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    return e;
  };
  const SyntheticVideo video(std::move(scene));
  PlanarTracker tracker(kitFaces());
  const std::size_t target = targetIndex(tracker, "T-03");
  QrReader reader(zxingDecodeQr);
  Frame last;
  playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
    if (f == 0) {
      for (const TargetEstimate& e : estimates) EXPECT_FALSE(e.tracked) << "tracked on a bare background";
    }
    last = frame;
  });
  const TargetEstimate& e = tracker.estimates()[target];
  ASSERT_TRUE(e.tracked);
  EXPECT_LT(cornerError(e.corners, last.items[0].corners), 5);
  EXPECT_EQ(reader.read(last.image), std::optional<std::string>("T-03"));
}

}  // namespace
}  // namespace ll::camera::synth
