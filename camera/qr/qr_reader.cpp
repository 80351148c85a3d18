#include "camera/qr/qr_reader.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "camera/qr/qr_decode.h"
#include "camera/source/grey_image.h"

namespace ll::camera {

namespace {

// Room round the printed square, as a share of its side: the quiet zone and the homography's error.
constexpr double kMargin = 0.15;
// The rectified square's side in pixels: enough for several pixels a module of a small code, and
// no more than the frame gives (enlarging adds nothing but time).
constexpr int kMinCropSide = 84;
constexpr int kMaxCropSide = 240;

double projectedSide(const QrCrop& crop) {
  const cv::Rect2f& s = crop.square;
  const std::array<cv::Vec3d, 4> corners = {cv::Vec3d(s.x, s.y, 1), cv::Vec3d(s.x + s.width, s.y, 1),
                                            cv::Vec3d(s.x + s.width, s.y + s.height, 1),
                                            cv::Vec3d(s.x, s.y + s.height, 1)};
  std::array<cv::Point2d, 4> p;
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Vec3d q = crop.homography * corners[i];
    if (!(q[2] > 0) && !(q[2] < 0)) return 0;
    p[i] = cv::Point2d(q[0] / q[2], q[1] / q[2]);
  }
  double side = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2d d = p[(i + 1) % 4] - p[i];
    side = std::max(side, std::hypot(d.x, d.y));
  }
  return std::isfinite(side) ? side : 0;
}

}  // namespace

cv::Mat QrReader::rectify(const cv::Mat& frame, const QrCrop& crop) {
  if (frame.empty() || !(crop.square.width > 0) || !(crop.square.height > 0)) return {};
  const double projected = projectedSide(crop);
  if (!(projected > 0)) return {};  // a homography that sends the square nowhere
  const int side = std::clamp(static_cast<int>(std::lround(std::min(projected, 1e6))), kMinCropSide, kMaxCropSide);
  const int margin = static_cast<int>(std::lround(side * kMargin));
  const int total = side + 2 * margin;
  // Crop pixels -> reference pixels -> frame pixels.
  const double sx = crop.square.width / side, sy = crop.square.height / side;
  const cv::Matx33d cropToReference(sx, 0, crop.square.x - margin * sx, 0, sy, crop.square.y - margin * sy, 0, 0, 1);
  const cv::Matx33d cropToFrame = crop.homography * cropToReference;
  cv::Mat out;
  cv::warpPerspective(toGrey(frame), out, cv::Mat(cropToFrame), cv::Size(total, total),
                      cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
  return out;
}

QrReader::QrReader(QrDecoder decode) : decode_(std::move(decode)) {
  if (!decode_) throw std::invalid_argument("a QR reader needs a decoder");
}

std::optional<std::string> QrReader::readFrame(const cv::Mat& frame) {
  if (frame.empty()) return std::nullopt;
  return decode_(toGrey(frame), false);
}

std::optional<std::string> QrReader::readCrops(const cv::Mat& frame, const std::vector<QrCrop>& crops) {
  if (frame.empty()) return std::nullopt;
  const cv::Mat grey = toGrey(frame);
  for (const QrCrop& crop : crops) {
    if (std::optional<std::string> text = decode_(rectify(grey, crop), true)) return text;
  }
  return std::nullopt;
}

std::optional<std::string> QrReader::read(const cv::Mat& frame, const std::vector<QrCrop>& crops) {
  if (std::optional<std::string> text = readFrame(frame)) return text;
  return readCrops(frame, crops);
}

}  // namespace ll::camera
