#include "camera/tracker/appearance_check.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace ll::camera {

namespace {

constexpr int kPictureLongSide = 48;
// Less of the item than this inside the frame says too little to compare.
constexpr double kMinVisibleShare = 0.25;

float sample(const cv::Mat& image, float x, float y) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const uchar* r0 = image.ptr<uchar>(y0);
  const uchar* r1 = image.ptr<uchar>(y0 + 1);
  const float top = r0[x0] + fx * static_cast<float>(r0[x0 + 1] - r0[x0]);
  const float bottom = r1[x0] + fx * static_cast<float>(r1[x0 + 1] - r1[x0]);
  return top + fy * (bottom - top);
}

}  // namespace

AppearanceCheck::AppearanceCheck(const std::vector<cv::Mat>& references) {
  for (const cv::Mat& reference : references) {
    const double scale =
        static_cast<double>(std::max(reference.cols, reference.rows)) / kPictureLongSide;
    const cv::Size size(std::max(1, static_cast<int>(std::lround(reference.cols / scale))),
                        std::max(1, static_cast<int>(std::lround(reference.rows / scale))));
    cv::Mat small;
    cv::resize(reference, small, size, 0, 0, cv::INTER_AREA);
    // As soft as a picture resampled from a camera frame.
    cv::GaussianBlur(small, small, cv::Size(3, 3), 0.7);
    small.convertTo(small, CV_32F);
    pictures_.push_back({small, scale});
  }
}

double AppearanceCheck::score(std::size_t target, const FlowPyramid& frame, const cv::Matx33d& h) const {
  const Picture& picture = pictures_[target];
  const int w = picture.image.cols, ht = picture.image.rows;
  // Sample from the pyramid level whose pixels are about as large as a picture pixel seen in the
  // frame, so that the picture is not an aliased scatter of frame pixels.
  const cv::Vec3d c = h * cv::Vec3d(w * picture.scale / 2, ht * picture.scale / 2, 1);
  const cv::Vec3d cx = h * cv::Vec3d((w / 2.0 + 1) * picture.scale, ht * picture.scale / 2, 1);
  const cv::Vec3d cy = h * cv::Vec3d(w * picture.scale / 2, (ht / 2.0 + 1) * picture.scale, 1);
  const cv::Point2d centre(c[0] / c[2], c[1] / c[2]);
  const double stepX = std::hypot(cx[0] / cx[2] - centre.x, cx[1] / cx[2] - centre.y);
  const double stepY = std::hypot(cy[0] / cy[2] - centre.x, cy[1] / cy[2] - centre.y);
  const double step = std::sqrt(stepX * stepY);
  int level = step > 1 ? static_cast<int>(std::floor(std::log2(step))) : 0;
  level = std::clamp(level, 0, frame.levelCount() - 1);
  const cv::Mat& image = frame.image(level);
  const double shrink = 1.0 / (1 << level);
  const float maxX = static_cast<float>(image.cols - 1), maxY = static_cast<float>(image.rows - 1);

  std::vector<float> seen, expected;
  seen.reserve(static_cast<std::size_t>(w * ht));
  expected.reserve(seen.capacity());
  for (int y = 0; y < ht; ++y) {
    const float* row = picture.image.ptr<float>(y);
    for (int x = 0; x < w; ++x) {
      const cv::Vec3d p = h * cv::Vec3d((x + 0.5) * picture.scale, (y + 0.5) * picture.scale, 1);
      if (p[2] <= 0) continue;
      // The flow pyramid halves by cv::pyrDown: pixel x of a level is pixel 2x of the one above.
      const float fx = static_cast<float>(p[0] / p[2] * shrink);
      const float fy = static_cast<float>(p[1] / p[2] * shrink);
      if (!(fx >= 0 && fy >= 0 && fx < maxX && fy < maxY)) continue;
      seen.push_back(sample(image, fx, fy));
      expected.push_back(row[x]);
    }
  }
  const std::size_t n = seen.size();
  if (n < 16 || static_cast<double>(n) < kMinVisibleShare * w * ht) return -1;
  double meanSeen = 0, meanExpected = 0;
  for (std::size_t i = 0; i < n; ++i) {
    meanSeen += seen[i];
    meanExpected += expected[i];
  }
  meanSeen /= static_cast<double>(n);
  meanExpected /= static_cast<double>(n);
  double cross = 0, varSeen = 0, varExpected = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = seen[i] - meanSeen, b = expected[i] - meanExpected;
    cross += a * b;
    varSeen += a * a;
    varExpected += b * b;
  }
  // A flat patch (a blank wall, a covered lens) correlates with nothing.
  if (varSeen < 1e-6 * static_cast<double>(n) || varExpected < 1e-6 * static_cast<double>(n)) return 0;
  return cross / std::sqrt(varSeen * varExpected);
}

}  // namespace ll::camera
