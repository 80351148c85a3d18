#pragma once
// The reference features of every target in one matching index (locality-sensitive hashing of
// ORB's binary descriptors). Each frame feature goes to the target that holds its nearest
// reference feature, and only when that one is clearly nearer than the next nearest in the whole
// kit: a feature that several targets print alike (the shared layout of cards of one kind) says
// nothing of which item is in view and is dropped.
//
// An item seen at a steep angle shows its texture squeezed along one direction, and ORB features
// do not survive much of that. So an index can also hold the features of views of each reference
// turned away from the camera (eight directions about its centre), placed back on the reference,
// or of views smeared along four directions, as a camera moving during the exposure draws it.
// The same printed point read in several views is one feature: only another point, or another
// target, can make a match ambiguous.

#include <cstddef>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

namespace ll::camera {

// Reference points paired with frame points, in the same order.
struct PointMatches {
  std::vector<cv::Point2f> reference;
  std::vector<cv::Point2f> frame;
  std::size_t size() const { return frame.size(); }
};

class FeatureIndex {
 public:
  // Reads up to `featuresPerTarget` ORB features from each reference (8-bit grey) seen face-on, up
  // to `featuresPerTiltedView` from each of its turned views, and up to `featuresPerSmearedView`
  // from each of its views smeared by motion (for each, 0: none).
  FeatureIndex(const std::vector<cv::Mat>& references, int featuresPerTarget, int featuresPerTiltedView = 0,
               int featuresPerSmearedView = 0);

  std::size_t targetCount() const { return points_.size(); }
  std::size_t featureCount(std::size_t target) const { return points_[target].size(); }

  // Matches per target (indexed like the references); only targets for which `wanted` holds get
  // any (empty `wanted`: all of them).
  std::vector<PointMatches> match(const std::vector<cv::KeyPoint>& frameKeypoints, const cv::Mat& frameDescriptors,
                                  const std::vector<bool>& wanted = {}) const;

 private:
  std::vector<std::vector<cv::Point2f>> points_;  // reference positions of each target's features
  cv::Ptr<cv::FlannBasedMatcher> index_;          // one train image per target that has features
  std::vector<std::size_t> trainTargets_;         // the target of each train image
  bool hasViews_ = false;                         // it holds turned views: a point may be in it more than once
};

}  // namespace ll::camera
