#include "camera/tracker/planar_tracker.h"

#include <algorithm>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "camera/source/grey_image.h"
#include "camera/tracker/appearance_check.h"
#include "camera/tracker/detection_schedule.h"
#include "camera/tracker/feature_index.h"
#include "camera/tracker/flow_follower.h"
#include "camera/tracker/homography_check.h"
#include "camera/tracker/homography_fit.h"
#include "camera/tracker/template_aligner.h"

namespace ll::camera {

namespace {

// Residual limits: aligned points are placed to a fraction of a pixel, points followed from the
// last frame to about a pixel, ORB keypoints of a coarse pyramid level only to a few.
constexpr double kAlignedThreshold = 2;
constexpr double kFlowThreshold = 3;
constexpr double kDetectionThreshold = 4;
// The rectified frame must correlate this well with the reference: higher for a new detection,
// which has nothing else vouching for it, than for a follower that was right a frame ago.
constexpr double kDetectionLikeness = 0.5;
constexpr double kFollowLikeness = 0.35;
// ORB's corner threshold (grey levels): low enough for a blurred or dim item.
constexpr int kFastThreshold = 12;
constexpr int kFastThresholdWhileFollowing = 18;
// Tracked items are masked out of detection with this much room around them (pixels), so that
// no feature straddles their edge.
constexpr float kMaskMargin = 8;
// While items are followed, the references' turned and smeared views are searched in one searched
// frame of this many (about every twentieth frame): an item at a steep angle beside followed ones
// is rare and stays so for a while, and the larger indexes cost more to search than the face-on
// one (one in five cost a followed item's frame about a fifth more).
constexpr int kTurnedEvery = 10;

cv::Mat referenceImage(const PlanarTarget& target, int longSide) {
  if (target.image.empty()) throw std::invalid_argument("planar target '" + target.name + "' has no image");
  cv::Mat grey = toGrey(target.image).clone();
  const int side = std::max(grey.cols, grey.rows);
  if (longSide <= 0 || side == longSide) return grey;
  const double scale = static_cast<double>(longSide) / side;
  cv::Mat scaled;
  cv::resize(grey, scaled,
             cv::Size(std::max(1, cvRound(grey.cols * scale)), std::max(1, cvRound(grey.rows * scale))), 0, 0,
             scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  return scaled;
}

// The quad grown about its centre by `margin` pixels.
std::vector<cv::Point> grownQuad(const std::array<cv::Point2f, 4>& corners, float margin) {
  cv::Point2f centre(0, 0);
  for (const cv::Point2f& c : corners) centre += c * 0.25f;
  std::vector<cv::Point> out;
  for (const cv::Point2f& c : corners) {
    const cv::Point2f d = c - centre;
    const float length = std::max(1e-3f, std::hypot(d.x, d.y));
    const cv::Point2f p = c + d * (margin / length);
    out.emplace_back(cvRound(p.x), cvRound(p.y));
  }
  return out;
}

}  // namespace

struct PlanarTracker::Impl {
  struct TargetState {
    PointMatches points;  // reference points and where they were in the previous frame
    bool followed = false;
    int goodRun = 0;
    int badRun = 0;
  };

  Impl(std::vector<PlanarTarget> given, TrackerSettings s)
      : settings(s), targets(std::move(given)), references(makeReferences()),
        index(references, settings.featuresPerTarget),
        turnedIndex(references, 0, settings.featuresPerTiltedView),
        smearedIndex(references, 0, 0, settings.featuresPerSmearedView), aligner(references), appearance(references),
        orb(cv::ORB::create(std::max(settings.featuresPerFrame, 1), 1.2f, 6, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, kFastThreshold)),
        states(targets.size()), estimates(targets.size()) {}

  std::vector<cv::Mat> makeReferences() const {
    std::vector<cv::Mat> out;
    for (const PlanarTarget& target : targets) out.push_back(referenceImage(target, settings.referenceLongSide));
    return out;
  }

  FitLimits limits(double threshold) const {
    return {threshold, std::max(settings.minInliers, 4), settings.minInlierRatio};
  }

  bool acceptable(std::size_t t, const cv::Matx33d& h, const FlowPyramid& frame, double likeness) const {
    return isPlausibleView(h, references[t].size(), frame.size) && appearance.score(t, frame, h) >= likeness;
  }

  // The rough homography made exact: the target's reference points placed where the frame shows
  // them. None when too few of them agree.
  std::optional<HomographyFit> sharpen(std::size_t t, const cv::Mat& grey, const cv::Matx33d& rough) const {
    std::optional<HomographyFit> fit = fitHomography(aligner.align(t, grey, rough), limits(kAlignedThreshold));
    if (fit && !isPlausibleView(fit->homography, references[t].size(), grey.size())) fit.reset();
    return fit;
  }

  // Targets followed into the previous frame: their points followed into this one give a rough
  // homography, sharpened by alignment with the reference; the aligned points are followed next.
  void follow(const cv::Mat& grey, const FlowPyramid& frame, std::vector<bool>& measured,
              std::vector<cv::Matx33d>& found) {
    for (std::size_t t = 0; t < states.size(); ++t) {
      TargetState& state = states[t];
      if (!state.followed) continue;
      followPoints(previous, frame, state.points);
      std::optional<HomographyFit> fit = fitHomography(state.points, limits(kFlowThreshold));
      if (fit) {
        if (std::optional<HomographyFit> sharp = sharpen(t, grey, fit->homography)) fit = std::move(sharp);
      }
      if (!fit || !acceptable(t, fit->homography, frame, kFollowLikeness)) {
        state.followed = false;
        state.points = {};
        continue;
      }
      measured[t] = true;
      found[t] = fit->homography;
      state.points = std::move(fit->inliers);
    }
  }

  // Missing targets, as the schedule picks them, looked for by their features outside the
  // followed items.
  void detect(const cv::Mat& grey, const FlowPyramid& frame, std::vector<bool>& measured,
              std::vector<cv::Matx33d>& found) {
    const std::size_t n = states.size();
    ScheduleInput input;
    input.missing.resize(n);
    input.urgent.resize(n);
    input.perFrame = settings.detectionsPerFrame;
    for (std::size_t t = 0; t < n; ++t) {
      input.missing[t] = !states[t].followed;
      input.urgent[t] = estimates[t].tracked || states[t].goodRun > 0;
      input.anyFollowed = input.anyFollowed || states[t].followed;
    }
    const std::vector<std::size_t> picked = schedule.pick(input);
    if (picked.empty()) return;
    std::vector<bool> wanted(n, false);
    for (std::size_t t : picked) wanted[t] = true;

    cv::Mat mask;
    if (input.anyFollowed) {
      mask = cv::Mat(grey.size(), CV_8U, cv::Scalar(255));
      for (std::size_t t = 0; t < n; ++t) {
        if (!states[t].followed) continue;
        const std::vector<cv::Point> quad = grownQuad(projectCorners(found[t], references[t].size()), kMaskMargin);
        cv::fillConvexPoly(mask, quad, cv::Scalar(0));
      }
    }
    // While items are followed, the frame's time is mostly theirs: the search for more keeps to
    // the clearer corners.
    orb->setFastThreshold(input.anyFollowed ? kFastThresholdWhileFollowing : kFastThreshold);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb->detectAndCompute(grey, mask.empty() ? cv::noArray() : cv::InputArray(mask), keypoints, descriptors);
    std::vector<PointMatches> matches = index.match(keypoints, descriptors);
    // Items at a steep angle match the turned views, blurred ones the smeared views; their matches
    // join the face-on ones where those views alone have enough of them, so that stray matches add
    // no hopeless fit.
    if (!input.anyFollowed || ++searches % kTurnedEvery == 0) {
      for (const FeatureIndex* views : {&turnedIndex, &smearedIndex}) {
        const std::vector<PointMatches> more = views->match(keypoints, descriptors);
        for (std::size_t t = 0; t < n; ++t) {
          if (static_cast<int>(more[t].size()) < settings.minInliers) continue;
          matches[t].reference.insert(matches[t].reference.end(), more[t].reference.begin(), more[t].reference.end());
          matches[t].frame.insert(matches[t].frame.end(), more[t].frame.begin(), more[t].frame.end());
        }
      }
    }
    // The frame's features are matched against the whole kit at once: every missing target that
    // has enough of them is tried, not only those whose turn it is, so that items coming into view
    // together are found together.
    for (std::size_t t = 0; t < n; ++t) {
      if (!states[t].followed && static_cast<int>(matches[t].size()) >= settings.minInliers) wanted[t] = true;
    }
    for (std::size_t t = 0; t < n; ++t) {
      if (!wanted[t]) continue;
      std::optional<HomographyFit> fit = fitHomography(matches[t], limits(kDetectionThreshold));
      if (!fit || !isPlausibleView(fit->homography, references[t].size(), frame.size)) continue;
      if (std::optional<HomographyFit> sharp = sharpen(t, grey, fit->homography)) fit = std::move(sharp);
      if (!acceptable(t, fit->homography, frame, kDetectionLikeness)) continue;
      TargetState& state = states[t];
      measured[t] = true;
      found[t] = fit->homography;
      state.followed = true;
      state.points = std::move(fit->inliers);
    }
  }

  void updateEstimates(const std::vector<bool>& measured, const std::vector<cv::Matx33d>& found) {
    for (std::size_t t = 0; t < states.size(); ++t) {
      TargetState& state = states[t];
      TargetEstimate& estimate = estimates[t];
      estimate.measured = measured[t];
      if (measured[t]) {
        ++state.goodRun;
        state.badRun = 0;
        estimate.homography = found[t];
        estimate.corners = projectCorners(found[t], references[t].size());
        estimate.inliers = static_cast<int>(state.points.size());
      } else {
        ++state.badRun;
        state.goodRun = 0;
        estimate.inliers = 0;
      }
      if (!estimate.tracked && state.goodRun >= settings.framesToFind) estimate.tracked = true;
      if (estimate.tracked && state.badRun >= std::max(settings.framesToLose, 1)) estimate.tracked = false;
    }
  }

  const std::vector<TargetEstimate>& process(const cv::Mat& frameImage) {
    const std::size_t n = states.size();
    std::vector<bool> measured(n, false);
    std::vector<cv::Matx33d> found(n, cv::Matx33d::eye());
    if (frameImage.empty()) {
      // No picture: nothing is seen, and nothing can be followed into the next frame.
      for (TargetState& state : states) {
        state.followed = false;
        state.points = {};
      }
      previous = {};
      updateEstimates(measured, found);
      return estimates;
    }
    const cv::Mat grey = toGrey(frameImage);
    FlowPyramid frame = buildFlowPyramid(grey);
    if (previous.empty() || previous.size != frame.size) {
      for (TargetState& state : states) {
        state.followed = false;
        state.points = {};
      }
    }
    follow(grey, frame, measured, found);
    detect(grey, frame, measured, found);
    updateEstimates(measured, found);
    previous = std::move(frame);
    return estimates;
  }

  TrackerSettings settings;
  std::vector<PlanarTarget> targets;
  std::vector<cv::Mat> references;
  FeatureIndex index;
  FeatureIndex turnedIndex;   // the features of the references' turned views
  FeatureIndex smearedIndex;  // and of their smeared views
  int searches = 0;
  TemplateAligner aligner;
  AppearanceCheck appearance;
  cv::Ptr<cv::ORB> orb;
  DetectionSchedule schedule;
  FlowPyramid previous;
  std::vector<TargetState> states;
  std::vector<TargetEstimate> estimates;
};

PlanarTracker::PlanarTracker(std::vector<PlanarTarget> targets, TrackerSettings settings)
    : impl_(std::make_unique<Impl>(std::move(targets), settings)) {}

PlanarTracker::~PlanarTracker() = default;

const std::vector<TargetEstimate>& PlanarTracker::process(const cv::Mat& frame) { return impl_->process(frame); }

const std::vector<TargetEstimate>& PlanarTracker::estimates() const { return impl_->estimates; }

std::size_t PlanarTracker::targetCount() const { return impl_->targets.size(); }

const std::string& PlanarTracker::targetName(std::size_t index) const { return impl_->targets.at(index).name; }

cv::Size PlanarTracker::referenceSize(std::size_t index) const { return impl_->references.at(index).size(); }

}  // namespace ll::camera
