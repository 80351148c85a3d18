#include "camera/tracker/plane_pose.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>

namespace ll::camera {

namespace {

// Two solutions explain the corners alike when their errors differ by less than this (pixels) or
// by less than this factor: noise decides between them then, not the picture.
constexpr double kAlikePixels = 1.0;
constexpr double kAlikeFactor = 2.0;
constexpr double kMinQuadArea = 1.0;  // square pixels

// The corners as a camera can see a flat item's: a convex quad of some area, turning clockwise on
// screen (TL, TR, BR, BL) as the printed face does.
bool isProperQuad(const std::vector<cv::Point2d>& q) {
  double area = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2d a = q[(i + 1) % 4] - q[i], b = q[(i + 2) % 4] - q[(i + 1) % 4];
    if (a.x * b.y - a.y * b.x <= 0) return false;
    area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  }
  return area / 2 >= kMinQuadArea;
}

// The pose of OpenCV's rotation and translation vectors; false when it is no pose in front of the
// camera (or no number).
bool fromVectors(const cv::Mat& rvec, const cv::Mat& tvec, PlanePose& pose) {
  if (rvec.total() != 3 || tvec.total() != 3) return false;
  cv::Mat r;
  cv::Rodrigues(rvec, r);
  pose.rotation = cv::Matx33d(r);
  pose.translation = cv::Vec3d(tvec.reshape(1, 3));
  for (int i = 0; i < 9; ++i) {
    if (!std::isfinite(pose.rotation.val[i])) return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(pose.translation[i])) return false;
  }
  return pose.translation[2] > 0;
}

double reprojectionError(const std::vector<cv::Point3d>& object, const std::vector<cv::Point2d>& image,
                         const cv::Mat& rvec, const cv::Mat& tvec, const Intrinsics& intrinsics) {
  std::vector<cv::Point2d> projected;
  cv::projectPoints(object, rvec, tvec, cv::Mat(intrinsics.matrix), intrinsics.distortion, projected);
  double sum = 0;
  for (std::size_t i = 0; i < image.size(); ++i) {
    const cv::Point2d d = projected[i] - image[i];
    sum += d.dot(d);
  }
  return std::sqrt(sum / static_cast<double>(image.size()));
}

double rotationChange(const cv::Matx33d& a, const cv::Matx33d& b) {
  const cv::Matx33d d = a.t() * b;
  const double c = std::clamp((cv::trace(d) - 1) / 2, -1.0, 1.0);
  return std::acos(c);
}

}  // namespace

std::optional<PlanePose> estimatePlanePose(const std::array<cv::Point2f, 4>& corners, cv::Size2d size,
                                           const Intrinsics& intrinsics, const PlanePose* previous) {
  if (!(size.width > 0 && size.height > 0)) return std::nullopt;
  const double hw = size.width / 2, hh = size.height / 2;
  const std::vector<cv::Point3d> object = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
  std::vector<cv::Point2d> image;
  for (const cv::Point2f& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
    image.emplace_back(c.x, c.y);
  }
  if (!isProperQuad(image)) return std::nullopt;
  const cv::Mat camera(intrinsics.matrix);
  std::vector<cv::Mat> rvecs, tvecs;
  cv::Mat errors;
  try {
    cv::solvePnPGeneric(object, image, camera, intrinsics.distortion, rvecs, tvecs, false, cv::SOLVEPNP_IPPE,
                        cv::noArray(), cv::noArray(), errors);
  } catch (const cv::Exception&) {
    return std::nullopt;  // a degenerate quad (three corners on a line) has no pose
  }
  std::vector<PlanePose> candidates;
  for (std::size_t i = 0; i < rvecs.size(); ++i) {
    PlanePose pose;
    if (!fromVectors(rvecs[i], tvecs[i], pose)) continue;
    pose.reprojectionError = errors.empty() ? 0 : errors.at<double>(static_cast<int>(i));
    candidates.push_back(pose);
  }
  if (candidates.empty()) {
    // IPPE gives no number at all for a few exactly symmetric views (an item squarely facing the
    // camera); the iterative solver, started from the plane's homography, has no such blind spot.
    cv::Mat rvec, tvec;
    PlanePose pose;
    try {
      if (cv::solvePnP(object, image, camera, intrinsics.distortion, rvec, tvec, false, cv::SOLVEPNP_ITERATIVE) &&
          fromVectors(rvec, tvec, pose)) {
        pose.reprojectionError = reprojectionError(object, image, rvec, tvec, intrinsics);
        candidates.push_back(pose);
      }
    } catch (const cv::Exception&) {
      return std::nullopt;
    }
  }
  if (candidates.empty()) return std::nullopt;
  std::size_t best = 0;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    if (candidates[i].reprojectionError < candidates[best].reprojectionError) best = i;
  }
  if (previous && candidates.size() == 2) {
    const std::size_t other = 1 - best;
    const double e0 = candidates[best].reprojectionError, e1 = candidates[other].reprojectionError;
    const bool alike = e1 - e0 < kAlikePixels || e1 < kAlikeFactor * e0;
    if (alike && rotationChange(previous->rotation, candidates[other].rotation) <
                     rotationChange(previous->rotation, candidates[best].rotation)) {
      best = other;
    }
  }
  return candidates[best];
}

Quat quaternionFromMatrix(const cv::Matx33d& r) {
  // Shepperd's method: start from the largest of w, x, y, z so that nothing divides by a small number.
  const double trace = r(0, 0) + r(1, 1) + r(2, 2);
  double w, x, y, z;
  if (trace > 0) {
    const double s = std::sqrt(trace + 1) * 2;
    w = s / 4;
    x = (r(2, 1) - r(1, 2)) / s;
    y = (r(0, 2) - r(2, 0)) / s;
    z = (r(1, 0) - r(0, 1)) / s;
  } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
    const double s = std::sqrt(1 + r(0, 0) - r(1, 1) - r(2, 2)) * 2;
    w = (r(2, 1) - r(1, 2)) / s;
    x = s / 4;
    y = (r(0, 1) + r(1, 0)) / s;
    z = (r(0, 2) + r(2, 0)) / s;
  } else if (r(1, 1) > r(2, 2)) {
    const double s = std::sqrt(1 + r(1, 1) - r(0, 0) - r(2, 2)) * 2;
    w = (r(0, 2) - r(2, 0)) / s;
    x = (r(0, 1) + r(1, 0)) / s;
    y = s / 4;
    z = (r(1, 2) + r(2, 1)) / s;
  } else {
    const double s = std::sqrt(1 + r(2, 2) - r(0, 0) - r(1, 1)) * 2;
    w = (r(1, 0) - r(0, 1)) / s;
    x = (r(0, 2) + r(2, 0)) / s;
    y = (r(1, 2) + r(2, 1)) / s;
    z = s / 4;
  }
  return normalized(Quat{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)});
}

EnginePose toEnginePose(const PlanePose& pose) {
  // The engine's frame is OpenCV's with y turned over: S = diag(1, -1, 1), R_e = S R S, t_e = S t.
  const cv::Matx33d s(1, 0, 0, 0, -1, 0, 0, 0, 1);
  EnginePose out;
  out.position = Vec3{static_cast<float>(pose.translation[0]), static_cast<float>(-pose.translation[1]),
                      static_cast<float>(pose.translation[2])};
  out.rotation = quaternionFromMatrix(s * pose.rotation * s);
  return out;
}

}  // namespace ll::camera
