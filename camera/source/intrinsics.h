#pragma once
// The camera's pinhole model: focal lengths and principal point in pixels, and lens distortion.

#include <cstddef>
#include <opencv2/core.hpp>
#include <string>
#include <string_view>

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

// A calibration is a few hundred bytes: a larger file is refused before it is parsed.
inline constexpr std::size_t kMaxIntrinsicsBytes = 64 * 1024;
// Brackets and tags deeper than this are refused before OpenCV's parser, which recurses on them.
inline constexpr int kMaxIntrinsicsNesting = 32;

// Reads an OpenCV FileStorage file (YAML, XML or JSON) with `camera_matrix`, optional
// `distortion_coefficients`, `image_width` and `image_height`. Throws std::runtime_error
// ("FILE: reason") when it is not a regular file, is over kMaxIntrinsicsBytes, nests deeper than
// kMaxIntrinsicsNesting, is malformed, or describes no camera: a value that is not finite, a focal
// length that is not positive or is out of all proportion to the image, a principal point far
// outside the image, an image size of zero or beyond any camera.
Intrinsics loadIntrinsics(const std::string& path);
// The same from the file's text; `path` only names it in messages.
Intrinsics parseIntrinsics(std::string_view text, const std::string& path);

// `intrinsics` for frames of `frameSize`: scaled when the frames are the declared image scaled
// alike in both directions. Throws std::runtime_error naming `path` when the frames' shape is not
// the declared one's, or their size differs from it by more than 16 times.
Intrinsics fitIntrinsicsToFrames(const Intrinsics& intrinsics, cv::Size frameSize, const std::string& path);

}  // namespace ll::camera
