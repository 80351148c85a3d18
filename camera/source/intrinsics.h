#pragma once
// The camera's pinhole model: focal lengths and principal point in pixels, and lens distortion.

#include <opencv2/core.hpp>
#include <string>

namespace ll::camera {

struct Intrinsics {
  cv::Matx33d matrix = cv::Matx33d::eye();  // fx 0 cx / 0 fy cy / 0 0 1
  cv::Mat distortion;                       // empty: none
  cv::Size imageSize;

  // Vertical field of view in degrees (what the scene's main camera is given).
  double verticalFieldOfView() const;
  // The same camera for frames of another size (a video scaled on reading).
  Intrinsics scaledTo(cv::Size size) const;
};

// A camera with no distortion whose vertical field of view is `degrees`, principal point centred.
Intrinsics intrinsicsFromFieldOfView(cv::Size imageSize, double verticalDegrees = 60);

// Reads an OpenCV FileStorage file (YAML, XML or JSON) with `camera_matrix`, optional
// `distortion_coefficients`, `image_width` and `image_height`. Throws std::runtime_error naming the
// file and what is wrong when it cannot be read or is malformed.
Intrinsics loadIntrinsics(const std::string& path);

}  // namespace ll::camera
