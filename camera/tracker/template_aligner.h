#pragma once
// Places a target's reference points exactly where the frame shows them. The reference is drawn
// into the frame's geometry by the current homography, and each point is followed by optical flow
// from that drawing to the frame: the points' reference positions are exact, and their frame
// positions come from a patch seen under the same perspective as the frame's, so a tilted item's
// points do not slide as they do when followed from frame to frame, and a still item's do not
// wander.

#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

#include "camera/tracker/feature_index.h"

namespace ll::camera {

class TemplateAligner {
 public:
  // The references as the homographies use them (8-bit grey).
  explicit TemplateAligner(const std::vector<cv::Mat>& references);

  // The target's reference points inside the frame, paired with where the frame shows them,
  // starting from `homography` (reference pixels -> frame pixels) about right to a few pixels.
  PointMatches align(std::size_t target, const cv::Mat& frameGrey, const cv::Matx33d& homography) const;

  std::size_t pointCount(std::size_t target) const { return references_[target].points.size(); }

 private:
  struct Reference {
    std::vector<cv::Mat> levels;     // the reference halved again and again, to draw it small without aliasing
    std::vector<cv::Point2f> points; // well-textured points to place, reference pixels
  };
  std::vector<Reference> references_;
};

}  // namespace ll::camera
