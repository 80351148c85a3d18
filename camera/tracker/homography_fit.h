#pragma once
// A robust homography from reference points to frame points (MAGSAC++), with the inliers that
// support it. Refused when too few points, or too small a share of them, agree.

#include <optional>
#include <opencv2/core.hpp>

#include "camera/tracker/feature_index.h"

namespace ll::camera {

struct HomographyFit {
  cv::Matx33d homography;  // reference pixels -> frame pixels
  PointMatches inliers;
  double inlierRatio = 0;
};

struct FitLimits {
  double threshold = 3;  // pixels: the largest residual an inlier may have
  int minInliers = 15;
  double minInlierRatio = 0.3;
};

std::optional<HomographyFit> fitHomography(const PointMatches& matches, const FitLimits& limits);

}  // namespace ll::camera
