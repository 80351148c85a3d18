#pragma once
// Whether the frame, rectified by a target's homography, looks like the target's reference: a
// small picture of each reference is compared with the same picture cut from the frame, by
// normalised cross-correlation over the part of the item inside the frame. It refuses chance
// fits on unrelated texture and a follower that slid off its item onto the background.

#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

#include "camera/tracker/flow_follower.h"

namespace ll::camera {

class AppearanceCheck {
 public:
  // The references as the homographies use them (8-bit grey).
  explicit AppearanceCheck(const std::vector<cv::Mat>& references);

  // The correlation, -1 to 1, of the target's picture with the frame seen through `homography`
  // (reference pixels -> frame pixels); -1 when too little of the item is inside the frame.
  double score(std::size_t target, const FlowPyramid& frame, const cv::Matx33d& homography) const;

 private:
  struct Picture {
    cv::Mat image;    // CV_32F, the reference shrunk to the picture's size
    double scale;     // reference pixels per picture pixel
  };
  std::vector<Picture> pictures_;
};

}  // namespace ll::camera
