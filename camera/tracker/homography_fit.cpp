/*
 * Fits one homography to a target's point pairs with OpenCV's robust estimator and returns it with
 * the agreeing pairs, or nothing when the fit fails or has too little support.
 */
#include "camera/tracker/homography_fit.h"

#include <algorithm>
#include <opencv2/calib3d.hpp>

namespace ll::camera {

namespace {

constexpr int kMaxIterations = 1000;
constexpr double kConfidence = 0.995;

}  // namespace

std::optional<HomographyFit> fitHomography(const PointMatches& matches, const FitLimits& limits) {
  const int n = static_cast<int>(matches.size());
  // Four pairs are the least that fix a homography, whatever smaller minInliers is asked for.
  if (n < std::max(limits.minInliers, 4)) return std::nullopt;
  std::vector<uchar> mask;
  cv::Mat h;
  try {
    h = cv::findHomography(matches.reference, matches.frame, cv::USAC_MAGSAC, limits.threshold, mask,
                           kMaxIterations, kConfidence);
  } catch (const cv::Exception&) {
    return std::nullopt;  // degenerate samples (all points on a line) leave no model
  }
  if (h.empty() || mask.size() != matches.size()) return std::nullopt;
  HomographyFit fit;
  fit.homography = cv::Matx33d(h);
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (!mask[i]) continue;
    fit.inliers.reference.push_back(matches.reference[i]);
    fit.inliers.frame.push_back(matches.frame[i]);
  }
  const int inliers = static_cast<int>(fit.inliers.size());
  // The share is of all pairs given, so strays count against the fit: by the default limits 15
  // inliers of 60 give 0.25 and are refused.
  fit.inlierRatio = static_cast<double>(inliers) / n;
  if (inliers < limits.minInliers || fit.inlierRatio < limits.minInlierRatio) return std::nullopt;
  return fit;
}

}  // namespace ll::camera
