#include "camera/tracker/feature_index.h"

#include <cstdint>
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

}  // namespace

FeatureIndex::FeatureIndex(const std::vector<cv::Mat>& references, int featuresPerTarget)
    : index_(cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(kHashTables, kKeyBits, kProbeLevel))) {
  // More pyramid levels than a frame's detector uses: a reference is drawn larger than the item
  // usually appears, so its features must reach down to small scales.
  cv::Ptr<cv::ORB> orb = cv::ORB::create(featuresPerTarget, 1.2f, 10, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
  std::vector<cv::Mat> train;
  for (std::size_t t = 0; t < references.size(); ++t) {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb->detectAndCompute(references[t], cv::noArray(), keypoints, descriptors);
    std::vector<cv::Point2f> points;
    for (const cv::KeyPoint& k : keypoints) points.push_back(k.pt);
    points_.push_back(std::move(points));
    // A target without features (a blank reference) is left out of the index: it is never found.
    if (descriptors.empty()) continue;
    train.push_back(descriptors);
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
  index_->knnMatch(frameDescriptors, knn, 2);
  for (const std::vector<cv::DMatch>& candidates : knn) {
    // The nearest and the next nearest; hashing may find fewer than two, or none.
    const cv::DMatch* best = nullptr;
    const cv::DMatch* second = nullptr;
    for (const cv::DMatch& m : candidates) {
      if (m.trainIdx < 0 || m.imgIdx < 0 || static_cast<std::size_t>(m.imgIdx) >= trainTargets_.size()) continue;
      if (!best || m.distance < best->distance) {
        second = best;
        best = &m;
      } else if (!second || m.distance < second->distance) {
        second = &m;
      }
    }
    if (!best || best->distance > kMaxDistance) continue;
    if (second && best->distance > kRatio * second->distance) continue;
    const std::size_t target = trainTargets_[static_cast<std::size_t>(best->imgIdx)];
    if (!wanted.empty() && !wanted[target]) continue;
    const std::vector<cv::Point2f>& points = points_[target];
    if (static_cast<std::size_t>(best->trainIdx) >= points.size()) continue;
    out[target].reference.push_back(points[static_cast<std::size_t>(best->trainIdx)]);
    out[target].frame.push_back(frameKeypoints[static_cast<std::size_t>(best->queryIdx)].pt);
  }
  return out;
}

}  // namespace ll::camera
