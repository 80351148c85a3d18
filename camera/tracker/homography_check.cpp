#include "camera/tracker/homography_check.h"

#include <algorithm>
#include <cmath>

namespace ll::camera {

namespace {

constexpr double kMinArea = 300;          // square pixels: a smaller item cannot be tracked anyway
constexpr double kMaxOutside = 1.5;       // corners within this many frame sizes beyond the frame
constexpr double kMaxSideRatio = 5;       // opposite sides: more is a view past grazing
constexpr double kMaxStretch = 5;         // the quad's aspect against the reference's
constexpr double kMinCornerAngle = 15;    // degrees
constexpr double kMinDepth = 1e-6;        // the homography's w at a corner: above it is in front

double length(cv::Point2d v) { return std::hypot(v.x, v.y); }

double cross(cv::Point2d a, cv::Point2d b) { return a.x * b.y - a.y * b.x; }

bool withinRatio(double a, double b, double limit) {
  return a > 0 && b > 0 && std::max(a, b) <= limit * std::min(a, b);
}

}  // namespace

std::array<cv::Vec3d, 4> referenceCorners(cv::Size reference) {
  const double l = -0.5, t = -0.5, r = reference.width - 0.5, b = reference.height - 0.5;
  return {cv::Vec3d(l, t, 1), cv::Vec3d(r, t, 1), cv::Vec3d(r, b, 1), cv::Vec3d(l, b, 1)};
}

std::array<cv::Point2f, 4> projectCorners(const cv::Matx33d& h, cv::Size reference) {
  const std::array<cv::Vec3d, 4> corners = referenceCorners(reference);
  std::array<cv::Point2f, 4> out;
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Vec3d p = h * corners[i];
    out[i] = cv::Point2f(static_cast<float>(p[0] / p[2]), static_cast<float>(p[1] / p[2]));
  }
  return out;
}

bool isPlausibleView(const cv::Matx33d& h, cv::Size reference, cv::Size frame) {
  if (reference.width <= 0 || reference.height <= 0) return false;
  for (int i = 0; i < 9; ++i) {
    if (!std::isfinite(h.val[i])) return false;
  }
  // Every corner in front of the camera; w is linear over the plane, so the whole item is.
  const double w = reference.width, ht = reference.height;
  const std::array<cv::Vec3d, 4> homogeneous = referenceCorners(reference);
  const double sign = (h * homogeneous[0])[2] < 0 ? -1 : 1;  // h and -h are the same homography
  std::array<cv::Point2d, 4> q;
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Vec3d p = h * homogeneous[i];
    if (sign * p[2] < kMinDepth) return false;
    q[i] = cv::Point2d(p[0] / p[2], p[1] / p[2]);
    if (q[i].x < -kMaxOutside * frame.width || q[i].x > (1 + kMaxOutside) * frame.width ||
        q[i].y < -kMaxOutside * frame.height || q[i].y > (1 + kMaxOutside) * frame.height) {
      return false;
    }
  }
  // Convex and turning the same way as the reference (clockwise on screen, y down): no mirror, no fold.
  double area = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2d in = q[i] - q[(i + 3) % 4];
    const cv::Point2d out = q[(i + 1) % 4] - q[i];
    if (cross(in, out) <= 0) return false;
    const double angle = std::acos(std::clamp(-in.dot(out) / (length(in) * length(out)), -1.0, 1.0)) * 180 / CV_PI;
    if (angle < kMinCornerAngle) return false;
    area += cross(q[i], q[(i + 1) % 4]) / 2;
  }
  if (area < kMinArea) return false;
  const double top = length(q[1] - q[0]), right = length(q[2] - q[1]);
  const double bottom = length(q[2] - q[3]), left = length(q[3] - q[0]);
  if (!withinRatio(top, bottom, kMaxSideRatio) || !withinRatio(left, right, kMaxSideRatio)) return false;
  const double aspect = (top + bottom) / (left + right);
  return withinRatio(aspect, w / ht, kMaxStretch);
}

}  // namespace ll::camera
