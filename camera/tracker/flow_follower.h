#pragma once
// Follows points from one frame to the next by pyramidal Lucas-Kanade optical flow. A point is
// kept only when following it back from the new frame lands where it started: a point that slid
// along an edge, fell off the item or was covered does not come back.

#include <opencv2/core.hpp>
#include <vector>

#include "camera/tracker/feature_index.h"

namespace ll::camera {

// A frame's image pyramid with its gradients, built once and shared by every target followed.
struct FlowPyramid {
  std::vector<cv::Mat> levels;  // as cv::buildOpticalFlowPyramid gives them (image, gradient, ...)
  cv::Size size;
  bool empty() const { return levels.empty(); }
  // The image of pyramid level `level` (0: the frame itself).
  const cv::Mat& image(int level) const { return levels[static_cast<std::size_t>(2 * level)]; }
  int levelCount() const { return static_cast<int>(levels.size() / 2); }
};

FlowPyramid buildFlowPyramid(const cv::Mat& grey);

// Moves `points.frame` from `previous` to `current`, dropping (with their reference points) those
// that are lost or come back more than `maxBackError` pixels from where they started. Of many
// points, 60 spread over the list are followed: enough for the rough homography they are for.
void followPoints(const FlowPyramid& previous, const FlowPyramid& current, PointMatches& points,
                  double maxBackError = 1.0);

}  // namespace ll::camera
