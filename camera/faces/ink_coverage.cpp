/*
 * Measures both shares on one grey copy of the image; an empty image returns zeros before anything
 * divides by its pixel count.
 */
#include "camera/faces/ink_coverage.h"

#include "camera/source/grey_image.h"

namespace ll::camera {

InkCoverage inkCoverage(const cv::Mat& image) {
  if (image.empty()) return {};
  const cv::Mat grey = toGrey(image);
  constexpr int kLightPaper = 200;
  return {1 - cv::mean(grey)[0] / 255,
          static_cast<double>(cv::countNonZero(grey >= kLightPaper)) / static_cast<double>(grey.total())};
}

}  // namespace ll::camera
