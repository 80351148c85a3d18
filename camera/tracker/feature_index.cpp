#include "camera/tracker/feature_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/flann.hpp>

namespace ll::camera {

namespace {

// Lowe's ratio: a match counts only when its nearest reference feature is clearly nearer than the
// second nearest.
constexpr float kRatio = 0.8f;
// Hamming distances (of 256 bits) above this are mostly chance agreements. Hashing does not
// always find a feature's true second nearest, so the ratio alone lets some of those through.
constexpr float kMaxDistance = 64;
// Hash tables, bits a key, neighbouring buckets probed: with a kit's few thousand features this
// finds nearly every match that an exhaustive search finds, in a few milliseconds a frame.
constexpr int kHashTables = 8;
constexpr int kKeyBits = 12;
constexpr int kProbeLevel = 0;
// The hash functions are drawn from OpenCV's random generator: seeded, so that the same
// references always give the same index and the same matches.
constexpr std::uint64_t kHashSeed = 0x1edcebe5;
// The turned views: the face turned this far away from the camera, about axes at these angles
// to its horizontal, both ways (the near edge drawn larger than the far one, as a camera shows
// it). Between them and the face-on view, items turned up to 60 degrees keep matching features:
// the faces print their texture only in a frame and panels, and at 55 degrees the features of
// those squeezed strips were too few for items turned 60 degrees along a diagonal.
constexpr double kViewTilt = 60;
constexpr double kViewAxes[] = {0, 45, 90, 135, 180, 225, 270, 315};
// The focal length of the views, in reference long sides: the perspective of a camera that sees
// the item fill about half of its view.
constexpr double kViewFocal = 1.6;
// The smeared views: the face drawn as a camera moving along these directions shows it, each
// point a line this long (in reference long sides: about 11 px on a card 180 px tall).
constexpr double kSmearAngles[] = {0, 45, 90, 135};
constexpr double kSmearLength = 0.06;
// Reference points closer than this (reference pixels) are the same printed point read twice.
constexpr float kSamePoint = 4;
// Candidates asked of the index for each frame feature: the nearest, the same point's copies from
// other views, and the next distinct one.
constexpr int kCandidates = 5;

// The homography that shows `reference` turned `tilt` degrees about an axis through its centre at
// `axis` degrees to its horizontal, seen by a pinhole camera, moved so that the view starts at
// (0, 0); `size` is the view's size.
cv::Matx33d turnedView(cv::Size reference, double axis, double tilt, cv::Size& size) {
  const double a = axis * CV_PI / 180, t = tilt * CV_PI / 180;
  const cv::Vec3d k(std::cos(a), std::sin(a), 0);  // the axis, in the face's plane
  cv::Matx33d r;
  cv::Rodrigues(cv::Vec3d(k * t), r);
  const double f = kViewFocal * std::max(reference.width, reference.height);
  const double cx = reference.width / 2.0, cy = reference.height / 2.0;
  // Face point (x, y, 0) about its centre, turned, at depth f: one pixel a pixel at the centre.
  const cv::Matx33d plane(r(0, 0), r(0, 1), 0, r(1, 0), r(1, 1), 0, r(2, 0), r(2, 1), f);
  const cv::Matx33d camera(f, 0, 0, 0, f, 0, 0, 0, 1);
  const cv::Matx33d centred(1, 0, -cx, 0, 1, -cy, 0, 0, 1);
  cv::Matx33d h = camera * plane * centred;
  std::vector<cv::Point2f> corners{{0, 0}, {float(reference.width), 0}, {float(reference.width), float(reference.height)},
                                   {0, float(reference.height)}};
  cv::perspectiveTransform(corners, corners, cv::Mat(h));
  const cv::Rect2f box = cv::boundingRect(corners);
  h = cv::Matx33d(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1) * h;
  size = cv::Size(cvCeil(box.width), cvCeil(box.height));
  return h;
}

}  // namespace

namespace {

struct TargetFeatures {
  std::vector<cv::Point2f> points;  // on the reference
  cv::Mat descriptors;
};

// The features of one reference face-on, in its turned views and in its smeared views, all placed
// on the reference.
TargetFeatures readTarget(const cv::Mat& reference, int featuresPerTarget, int featuresPerTiltedView,
                          int featuresPerSmearedView) {
  // More pyramid levels than a frame's detector uses: a reference is drawn larger than the item
  // usually appears, so its features must reach down to small scales.
  auto detector = [](int features) {
    return cv::ORB::create(std::max(features, 1), 1.2f, 10, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
  };
  TargetFeatures out;
  if (featuresPerTarget > 0) {
    std::vector<cv::KeyPoint> keypoints;
    detector(featuresPerTarget)->detectAndCompute(reference, cv::noArray(), keypoints, out.descriptors);
    for (const cv::KeyPoint& k : keypoints) out.points.push_back(k.pt);
  }
  if (reference.empty()) return out;
  const cv::Ptr<cv::ORB> viewDetector = detector(featuresPerTiltedView);
  for (double axis : featuresPerTiltedView > 0 ? std::span<const double>(kViewAxes) : std::span<const double>()) {
    cv::Size size;
    const cv::Matx33d h = turnedView(reference.size(), axis, kViewTilt, size);
    cv::Mat view, mask;
    cv::warpPerspective(reference, view, h, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    // Only the face: no corner of the blank around it.
    cv::warpPerspective(cv::Mat(reference.size(), CV_8U, cv::Scalar(255)), mask, h, size, cv::INTER_NEAREST);
    std::vector<cv::KeyPoint> viewKeypoints;
    cv::Mat viewDescriptors;
    viewDetector->detectAndCompute(view, mask, viewKeypoints, viewDescriptors);
    if (viewKeypoints.empty()) continue;
    std::vector<cv::Point2f> at;
    for (const cv::KeyPoint& k : viewKeypoints) at.push_back(k.pt);
    cv::perspectiveTransform(at, at, cv::Mat(h.inv()));
    out.points.insert(out.points.end(), at.begin(), at.end());
    out.descriptors.push_back(viewDescriptors);
  }
  // Smeared views: a camera moving during the exposure draws every point as a short line.
  const cv::Ptr<cv::ORB> smearDetector = detector(featuresPerSmearedView);
  for (double angle : featuresPerSmearedView > 0 ? std::span<const double>(kSmearAngles) : std::span<const double>()) {
    const int length = std::max(3, cvRound(kSmearLength * std::max(reference.cols, reference.rows)));
    const int half = length / 2 + 1;
    cv::Mat kernel = cv::Mat::zeros(2 * half + 1, 2 * half + 1, CV_32F);
    const cv::Point2d d(std::cos(angle * CV_PI / 180) * length / 2, std::sin(angle * CV_PI / 180) * length / 2);
    constexpr int kShift = 4;  // sub-pixel ends
    const cv::Point2d c(half, half);
    cv::line(kernel, (c - d) * (1 << kShift), (c + d) * (1 << kShift), cv::Scalar(1), 1, cv::LINE_AA, kShift);
    kernel /= cv::sum(kernel)[0];
    cv::Mat view;
    cv::filter2D(reference, view, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    std::vector<cv::KeyPoint> viewKeypoints;
    cv::Mat viewDescriptors;
    smearDetector->detectAndCompute(view, cv::noArray(), viewKeypoints, viewDescriptors);
    for (const cv::KeyPoint& k : viewKeypoints) out.points.push_back(k.pt);
    if (!viewDescriptors.empty()) out.descriptors.push_back(viewDescriptors);
  }
  return out;
}

}  // namespace

FeatureIndex::FeatureIndex(const std::vector<cv::Mat>& references, int featuresPerTarget, int featuresPerTiltedView,
                           int featuresPerSmearedView)
    : index_(cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(kHashTables, kKeyBits, kProbeLevel))),
      hasViews_(featuresPerTiltedView > 0 || featuresPerSmearedView > 0) {
  // Each target on its own, on as many threads as OpenCV may use: the same features either way.
  std::vector<TargetFeatures> read(references.size());
  cv::parallel_for_(cv::Range(0, static_cast<int>(references.size())), [&](const cv::Range& range) {
    for (int t = range.start; t < range.end; ++t) {
      read[static_cast<std::size_t>(t)] =
          readTarget(references[static_cast<std::size_t>(t)], featuresPerTarget, featuresPerTiltedView,
                     featuresPerSmearedView);
    }
  });
  std::vector<cv::Mat> train;
  for (std::size_t t = 0; t < references.size(); ++t) {
    points_.push_back(std::move(read[t].points));
    // A target without features (a blank reference) is left out of the index: it is never found.
    if (read[t].descriptors.empty()) continue;
    train.push_back(read[t].descriptors);
    trainTargets_.push_back(t);
  }
  if (!train.empty()) {
    index_->add(train);
    const cv::RNG callers = cv::theRNG();
    cv::theRNG() = cv::RNG(kHashSeed);
    index_->train();
    cv::theRNG() = callers;
  }
}

std::vector<PointMatches> FeatureIndex::match(const std::vector<cv::KeyPoint>& frameKeypoints,
                                              const cv::Mat& frameDescriptors, const std::vector<bool>& wanted) const {
  std::vector<PointMatches> out(targetCount());
  if (frameDescriptors.empty() || trainTargets_.empty()) return out;
  std::vector<std::vector<cv::DMatch>> knn;
  // Without turned views every printed point is in the index once: the nearest two tell.
  index_->knnMatch(frameDescriptors, knn, hasViews_ ? kCandidates : 2);
  // The reference point a candidate stands for, or none for a candidate the index should not give.
  auto pointOf = [&](const cv::DMatch& m) -> const cv::Point2f* {
    if (m.trainIdx < 0 || m.imgIdx < 0 || static_cast<std::size_t>(m.imgIdx) >= trainTargets_.size()) return nullptr;
    const std::vector<cv::Point2f>& points = points_[trainTargets_[static_cast<std::size_t>(m.imgIdx)]];
    return static_cast<std::size_t>(m.trainIdx) < points.size() ? &points[static_cast<std::size_t>(m.trainIdx)] : nullptr;
  };
  for (std::vector<cv::DMatch>& candidates : knn) {
    // The nearest, and the nearest that is another printed point; hashing may find fewer, or none.
    std::sort(candidates.begin(), candidates.end(),
              [](const cv::DMatch& a, const cv::DMatch& b) { return a.distance < b.distance; });
    const cv::DMatch* best = nullptr;
    const cv::Point2f* bestPoint = nullptr;
    const cv::DMatch* second = nullptr;
    for (const cv::DMatch& m : candidates) {
      const cv::Point2f* p = pointOf(m);
      if (!p) continue;
      if (!best) {
        best = &m;
        bestPoint = p;
      } else if (!hasViews_ || m.imgIdx != best->imgIdx || cv::norm(*p - *bestPoint) > kSamePoint) {
        second = &m;
        break;
      }
    }
    if (!best || best->distance > kMaxDistance) continue;
    if (second && best->distance > kRatio * second->distance) continue;
    const std::size_t target = trainTargets_[static_cast<std::size_t>(best->imgIdx)];
    if (!wanted.empty() && !wanted[target]) continue;
    out[target].reference.push_back(*bestPoint);
    out[target].frame.push_back(frameKeypoints[static_cast<std::size_t>(best->queryIdx)].pt);
  }
  return out;
}

}  // namespace ll::camera
