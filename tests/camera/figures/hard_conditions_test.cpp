// Figures: recall, the share of the frames with an item in full view in which it is tracked with
// its corners within 5 px, under what a phone's camera makes of a scene: motion blur, dim light
// with its noise, heavy JPEG coding, a larger frame, and motion so fast that the item moves tens of
// pixels a frame. Two items each, one clip each, with no other item tracked at any time. A sheet
// passes over the item part-way, so that each clip shows finding it afresh under the condition,
// not only following it. An item counts as tracked from its second good frame on, so that the
// best recall a clip allows is 37 of its 39 frames, about 95%.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

constexpr double kCornerTolerance = 5;
constexpr int kPathFrames = 45;  // frames played of each clip
constexpr int kCoveredFrom = 14, kCoveredTo = 19;  // of the frames played, those with the item covered

struct Condition {
  const char* name;
  double recallRequired;
  cv::Size frameSize{640, 480};
  int frameStep = 1;  // the clip's frames played: every one, or every second, third...
  double lineBlur = 0;
  double contrast = 1, brightness = 0, noise = 2;
  int jpegQuality = 0;
};

void PrintTo(const Condition& c, std::ostream* out) { *out << c.name; }

struct Walk {
  const char* item;
  double height;      // at 640x480; scaled with the frame
  double blurAngle;   // degrees: the smear lies along the walk
  std::uint64_t seed;
};

// The item crosses the view and turns as it goes, eased from one end to the other; the frames
// played are every `frameStep`th of a path of kPathFrames * frameStep frames.
Scene walking(const Condition& c, const Walk& w) {
  const double s = c.frameSize.height / 480.0;
  const int length = kPathFrames * c.frameStep;
  const double dx = 150 * std::cos(w.blurAngle * CV_PI / 180) * s, dy = 150 * std::sin(w.blurAngle * CV_PI / 180) * s;
  const cv::Point2d centre(c.frameSize.width / 2.0, c.frameSize.height / 2.0);
  Scene scene;
  scene.frameSize = c.frameSize;
  scene.frameCount = length;
  scene.background = {BackgroundKind::Clutter, w.seed};
  scene.items.push_back({w.item, faceOf(w.item),
                         keyframed({{0, {centre - cv::Point2d(dx, dy), w.height * s, -5, 10, -15}},
                                    {length / 2, {centre, w.height * s * 1.05, 4, -5, 10}},
                                    {length - 1, {centre + cv::Point2d(dx, dy), w.height * s, 8, 15, 5}}})});
  const cv::Rect sheet(0, cvRound(centre.y - w.height * s), c.frameSize.width, cvRound(2 * w.height * s));
  scene.effects = [c, w, sheet](int f) {
    FrameEffects e;
    if (f >= kCoveredFrom * c.frameStep && f <= kCoveredTo * c.frameStep) e.occluders.push_back(sheet);
    e.blurSigma = 0.5;
    e.lineBlurLength = c.lineBlur;
    e.lineBlurAngle = w.blurAngle;
    e.contrast = c.contrast;
    e.brightness = c.brightness;
    e.noiseSigma = c.noise;
    e.jpegQuality = c.jpegQuality;
    return e;
  };
  return scene;
}

class HardConditions : public ::testing::TestWithParam<Condition> {};

TEST_P(HardConditions, TracksItemsInFullViewWithTheirCornersWithinFivePixels) {
  const Condition& c = GetParam();
  int inView = 0, good = 0, others = 0;
  std::string line;
  for (const Walk& w : {Walk{"T-03", 180, 0, 601}, Walk{"C-02", 180, 25, 602}}) {
    const SyntheticVideo video(walking(c, w));
    PlanarTracker tracker(kitFaces());
    const std::size_t target = targetIndex(tracker, w.item);
    int itemView = 0, itemGood = 0;
    for (int f = 0; f < video.frameCount(); f += c.frameStep) {
      const Frame frame = video.render(f);
      const std::vector<TargetEstimate>& estimates = tracker.process(frame.image);
      for (std::size_t i = 0; i < estimates.size(); ++i) others += i != target && estimates[i].tracked;
      if (frame.items[0].view != InView::Full || frame.items[0].occludedFraction > 0) continue;
      ++itemView;
      const TargetEstimate& e = estimates[target];
      itemGood += e.tracked && cornerError(e.corners, frame.items[0].corners) < kCornerTolerance;
    }
    inView += itemView;
    good += itemGood;
    line += std::string(line.empty() ? "" : ", ") + w.item + " " + std::to_string(itemGood) + "/" +
            std::to_string(itemView);
  }
  const double recall = inView ? static_cast<double>(good) / inView : 0;
  printFigure("%s: recall %.1f%% (%s; threshold %.0f%%), other items tracked in %d frames", c.name, 100 * recall,
              line.c_str(), 100 * c.recallRequired, others);
  EXPECT_GE(recall, c.recallRequired);
  EXPECT_EQ(others, 0) << "an item not in view was tracked";
}

INSTANTIATE_TEST_SUITE_P(
    Camera, HardConditions,
    ::testing::Values(Condition{"line blur 7 px", 0.85, {640, 480}, 1, 7},
                      Condition{"line blur 11 px", 0.5, {640, 480}, 1, 11},
                      Condition{"dim light with noise", 0.9, {640, 480}, 1, 0, 0.3, 5, 6},
                      Condition{"JPEG quality 30", 0.9, {640, 480}, 1, 0, 1, 0, 2, 30},
                      Condition{"1280x720", 0.9, {1280, 720}},
                      Condition{"fast motion, every third frame", 0.9, {640, 480}, 3}),
    [](const ::testing::TestParamInfo<Condition>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace ll::camera::synth
