#pragma once
// Finds and follows flat printed items in camera frames. Each target is a reference image of the
// item's face. Detection (ORB features matched against one index shared by every target, and
// against indexes of the targets' views turned steeply away and smeared by motion) runs on a
// schedule; between detections the target's points are followed by optical flow. Every estimate
// is a homography from the reference image to the frame, fitted robustly and checked for sense.

#include <array>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace ll::camera {

struct PlanarTarget {
  std::string name;
  cv::Mat image;  // the reference face, 8-bit grey or BGR, at any resolution
};

struct TrackerSettings {
  int referenceLongSide = 480;  // references are scaled so that their long side has this many pixels
  int featuresPerTarget = 500;
  int featuresPerTiltedView = 300;  // and from each view of the reference turned away (0: none)
  int featuresPerSmearedView = 150; // and from each view of it smeared by motion (0: none)
  int featuresPerFrame = 1500;
  int minInliers = 15;          // a detection or a flow step with fewer inliers is refused
  double minInlierRatio = 0.3;
  int framesToFind = 2;         // hysteresis: consecutive good frames before a target counts as tracked
  int framesToLose = 3;         // and consecutive bad ones before it counts as lost
  // Missing targets whose turn it is to be looked for while others are followed; any other missing
  // target with enough matching features in the searched frame is tried as well.
  int detectionsPerFrame = 1;
};

// What the tracker knows of one target after a frame.
struct TargetEstimate {
  bool tracked = false;                 // after hysteresis
  bool measured = false;                // this frame gave a good homography
  cv::Matx33d homography;               // reference pixels -> frame pixels (valid while tracked)
  std::array<cv::Point2f, 4> corners;   // reference corners in the frame: TL, TR, BR, BL
  int inliers = 0;
};

class PlanarTracker {
 public:
  explicit PlanarTracker(std::vector<PlanarTarget> targets, TrackerSettings settings = {});
  ~PlanarTracker();
  PlanarTracker(const PlanarTracker&) = delete;
  PlanarTracker& operator=(const PlanarTracker&) = delete;

  // Processes one frame; the estimates are in the order of the targets given.
  const std::vector<TargetEstimate>& process(const cv::Mat& frame);
  const std::vector<TargetEstimate>& estimates() const;
  std::size_t targetCount() const;
  const std::string& targetName(std::size_t index) const;
  // The reference image's size in pixels, as the homography uses it.
  cv::Size referenceSize(std::size_t index) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ll::camera
