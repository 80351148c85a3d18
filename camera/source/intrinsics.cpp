#include "camera/source/intrinsics.h"

#include <cmath>
#include <numbers>
#include <opencv2/core/persistence.hpp>
#include <stdexcept>

namespace ll::camera {

double Intrinsics::verticalFieldOfView() const {
  const double fy = matrix(1, 1);
  if (fy <= 0 || imageSize.height <= 0) return 60;
  return 2 * std::atan(imageSize.height / (2 * fy)) * 180 / std::numbers::pi;
}

Intrinsics Intrinsics::scaledTo(cv::Size size) const {
  if (imageSize.width <= 0 || imageSize.height <= 0 || size == imageSize) {
    Intrinsics same = *this;
    same.imageSize = size;
    return same;
  }
  const double sx = static_cast<double>(size.width) / imageSize.width;
  const double sy = static_cast<double>(size.height) / imageSize.height;
  Intrinsics out = *this;
  out.matrix(0, 0) *= sx;
  out.matrix(0, 2) *= sx;
  out.matrix(1, 1) *= sy;
  out.matrix(1, 2) *= sy;
  out.imageSize = size;
  return out;
}

Intrinsics intrinsicsFromFieldOfView(cv::Size imageSize, double verticalDegrees) {
  Intrinsics out;
  const double f = imageSize.height / (2 * std::tan(verticalDegrees * std::numbers::pi / 360));
  out.matrix = cv::Matx33d(f, 0, imageSize.width / 2.0, 0, f, imageSize.height / 2.0, 0, 0, 1);
  out.imageSize = imageSize;
  return out;
}

Intrinsics loadIntrinsics(const std::string& path) {
  auto fail = [&](const std::string& why) { return std::runtime_error(path + ": " + why); };
  cv::FileStorage file;
  try {
    if (!file.open(path, cv::FileStorage::READ)) throw fail("cannot be read");
  } catch (const cv::Exception& e) {
    // OpenCV's parser throws on malformed text; its message names its own source line, not the file's.
    throw fail("malformed (" + e.err + ")");
  }
  Intrinsics out;
  try {
    cv::Mat matrix;
    file["camera_matrix"] >> matrix;
    if (matrix.empty()) throw fail("has no camera_matrix");
    if (matrix.rows != 3 || matrix.cols != 3) throw fail("camera_matrix must be 3x3");
    matrix.convertTo(matrix, CV_64F);
    out.matrix = cv::Matx33d(matrix);
    if (!(out.matrix(0, 0) > 0 && out.matrix(1, 1) > 0)) throw fail("camera_matrix needs positive focal lengths");
    cv::Mat distortion;
    file["distortion_coefficients"] >> distortion;
    if (!distortion.empty()) {
      const int n = static_cast<int>(distortion.total());
      if (n != 4 && n != 5 && n != 8 && n != 12 && n != 14) {
        throw fail("distortion_coefficients must have 4, 5, 8, 12 or 14 values, has " + std::to_string(n));
      }
      distortion.convertTo(out.distortion, CV_64F);
      out.distortion = out.distortion.reshape(1, 1);
    }
    int width = 0, height = 0;
    file["image_width"] >> width;
    file["image_height"] >> height;
    if (width <= 0 || height <= 0) throw fail("needs image_width and image_height above zero");
    out.imageSize = {width, height};
  } catch (const cv::Exception& e) {
    throw fail("malformed (" + e.err + ")");
  }
  return out;
}

}  // namespace ll::camera
