// The camera backend on one core: milliseconds a 640x480 frame takes to track with the whole kit's
// 15 faces as targets and to read QR codes as the tracking kit does (the whole frame, then the
// squares of the tracked items), with one item and with four items in view, already tracked.
// The goal is 30 frames per second with four tracked. The frames come from the synthetic video
// generator, drawn before timing starts. The generator is built with the tests; bench/CMakeLists.txt
// defines LL_CAMERA_BENCH when it is there, and without it this file is empty.

#if defined(LL_CAMERA_BENCH)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>

#include "bench/bench_support.h"
#include "camera/qr/qr_reader.h"
#include "camera/qr/zxing/zxing_qr_decode.h"
#include "camera/tracker/planar_tracker.h"
#include "content/card_layout.h"
#include "content/default_content.h"
#include "content/kit_items.h"
#include "synth/synthetic_video.h"

namespace {

using namespace ll;
using namespace ll::camera;
using namespace ll::camera::synth;

constexpr int kClipFrames = 90;  // a loop: the last frame leads smoothly into the first
constexpr double kTwoPi = 6.283185307179586;

const content::ContentFiles& contentFiles() {
  static const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  return files;
}

const std::vector<PlanarTarget>& kitFaceTargets() {
  static const std::vector<PlanarTarget> targets = kitTargets(contentFiles());
  return targets;
}

// An item swaying about a resting pose, once round in the clip's length.
Trajectory swaying(ItemPose rest, double phase) {
  return [rest, phase](int f) -> std::optional<ItemPose> {
    const double a = kTwoPi * f / kClipFrames + phase;
    ItemPose p = rest;
    p.centre += cv::Point2d(12 * std::sin(a), 8 * std::cos(a));
    p.roll += 6 * std::sin(a);
    p.tiltX += 12 * std::sin(a + 1);
    p.tiltY += 12 * std::cos(a);
    return p;
  };
}

struct Clip {
  std::vector<cv::Mat> frames;
  std::vector<std::string> items;
};

Clip drawClip(const std::vector<std::pair<std::string, ItemPose>>& items) {
  Scene scene;
  scene.frameCount = kClipFrames;
  scene.background = {BackgroundKind::Clutter, 901};
  double phase = 0;
  for (const auto& [name, pose] : items) {
    for (const PlanarTarget& t : kitFaceTargets()) {
      if (t.name == name) scene.items.push_back({name, t.image, swaying(pose, phase)});
    }
    phase += 1.3;
  }
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    e.blurSigma = 0.5;
    return e;
  };
  const SyntheticVideo video(std::move(scene));
  Clip clip;
  for (int f = 0; f < video.frameCount(); ++f) clip.frames.push_back(video.render(f).image);
  for (const auto& item : items) clip.items.push_back(item.first);
  return clip;
}

const Clip& oneItem() {
  static const Clip clip = drawClip({{"T-03", {{320, 240}, 330}}});
  return clip;
}

const Clip& fourItems() {
  static const Clip clip = drawClip({{"T-01", {{165, 128}, 190}},
                                     {"C-02", {{480, 128}, 190}},
                                     {"Page-1", {{165, 360}, 150}},
                                     {"Level-2", {{480, 352}, 175}}});
  return clip;
}

// The QR squares of the targets, in reference pixels; none for items without a code.
std::vector<std::optional<cv::Rect2f>> qrSquares(const PlanarTracker& tracker) {
  std::vector<std::optional<cv::Rect2f>> out;
  for (std::size_t i = 0; i < tracker.targetCount(); ++i) {
    const content::ItemLayout& layout = content::layoutFor(*content::findKitItem(tracker.targetName(i)));
    const float scale = static_cast<float>(tracker.referenceSize(i).width) / layout.width;
    if (layout.qr.width > 0) {
      out.emplace_back(cv::Rect2f(layout.qr.x * scale, layout.qr.y * scale, layout.qr.width * scale,
                                  layout.qr.height * scale));
    } else {
      out.emplace_back(std::nullopt);
    }
  }
  return out;
}

// The share `q` of the way up the sorted samples.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  auto at = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void CameraFrame(benchmark::State& state, const Clip& (*clipOf)(), llbench::TargetKind kind) {
  const int threadsBefore = cv::getNumThreads();
  cv::setNumThreads(1);
  const Clip& clip = clipOf();
  PlanarTracker tracker(kitFaceTargets());
  QrReader reader(zxingDecodeQr);
  const std::vector<std::optional<cv::Rect2f>> squares = qrSquares(tracker);
  std::vector<std::size_t> wanted;
  for (const std::string& name : clip.items) {
    for (std::size_t i = 0; i < tracker.targetCount(); ++i) {
      if (tracker.targetName(i) == name) wanted.push_back(i);
    }
  }

  // Frames first until every item is tracked (a few more for the tracker to settle), so that
  // timing starts in the steady state.
  auto allOf = [&](const std::vector<TargetEstimate>& estimates) {
    return std::all_of(wanted.begin(), wanted.end(), [&](std::size_t i) { return estimates[i].tracked; });
  };
  std::size_t next = 0;
  for (int settled = 0; settled < 10 && next < clip.frames.size(); ++next) {
    settled = allOf(tracker.process(clip.frames[next])) ? settled + 1 : 0;
  }
  next %= clip.frames.size();

  std::vector<double> samples, qrSamples;
  double allTracked = 0, reads = 0;
  std::vector<QrCrop> crops;
  for (auto _ : state) {
    const cv::Mat& frame = clip.frames[next];
    next = (next + 1) % clip.frames.size();
    const auto start = llbench::Clock::now();
    const std::vector<TargetEstimate>& estimates = tracker.process(frame);
    const auto tracked = llbench::Clock::now();
    crops.clear();
    for (std::size_t i = 0; i < estimates.size(); ++i) {
      if (estimates[i].tracked && squares[i]) crops.push_back({estimates[i].homography, *squares[i]});
    }
    const std::optional<std::string> text = reader.read(frame, crops);
    const double s = llbench::secondsSince(start);
    samples.push_back(s);
    qrSamples.push_back(llbench::secondsSince(tracked));
    state.SetIterationTime(s);
    reads += text ? 1 : 0;
    allTracked += allOf(estimates) ? 1 : 0;
  }
  cv::setNumThreads(threadsBefore);
  const double frames = static_cast<double>(state.iterations());
  // How steady the state was: the part of the frames with every item tracked, and with a QR text read.
  state.counters["all tracked"] = allTracked / frames;
  state.counters["qr read"] = reads / frames;
  state.counters["qr ms"] = mean(qrSamples) * 1e3;  // of the frame's time, the QR reading
  // Frames that look for missing items cost more than those that only follow: the slow ones.
  state.counters["p90 ms"] = quantile(samples, 0.9) * 1e3;
  if (allTracked < 0.9 * frames) {
    state.SkipWithError("the items were not tracked in most timed frames: the figure would not be steady state");
    return;
  }
  // The mean, not the median: some frames look for missing items and some do not, and the frame
  // rate is what they cost together.
  llbench::report(state, {"ms/frame", mean(samples) * 1e3, 0, 1000.0 / 30, kind});
}

// The goal, 30 frames per second, is set for four tracked items; one is shown beside it. A fixed
// count of frames, once round the clip, so that the setup runs once.
BENCHMARK_CAPTURE(CameraFrame, OneTrackedOf15, oneItem, llbench::TargetKind::Info)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90);
BENCHMARK_CAPTURE(CameraFrame, FourTrackedOf15, fourItems, llbench::TargetKind::Absolute)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90);

}  // namespace

#endif  // LL_CAMERA_BENCH
