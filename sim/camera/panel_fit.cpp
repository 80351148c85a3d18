/*
 * Decides whether a panel crossing the frame's edge is redrawn, and where: the size is shrunk
 * first, then the centre is clamped, because the clamp needs the final half size.
 */
#include "sim/camera/panel_fit.h"

#include <algorithm>
#include <cmath>

namespace ll::sim {

namespace {

bool finite(const cv::Rect2d& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// `centre` moved the least way that puts [centre - half, centre + half] `margin` inside [0, size].
double clampInto(double centre, double half, double size, double margin) {
  // The max keeps the upper bound from dropping below the lower one, which std::clamp does not
  // allow.
  return std::clamp(centre, margin + half, std::max(margin + half, size - margin - half));
}

}  // namespace

std::optional<cv::Rect2d> keptRect(const cv::Rect2d& drawn, cv::Size2d size, cv::Size frame, double margin) {
  const double roomWidth = frame.width - 2 * margin, roomHeight = frame.height - 2 * margin;
  // The negated comparisons also turn away a NaN margin.
  if (!finite(drawn) || !(drawn.width > 0) || !(drawn.height > 0) || !(roomWidth > 0) || !(roomHeight > 0)) return std::nullopt;
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || !(size.width > 0) || !(size.height > 0)) return std::nullopt;
  // The margin plays no part here, so a panel touching the edge stays put.
  const bool inside = drawn.x >= 0 && drawn.y >= 0 && drawn.x + drawn.width <= frame.width && drawn.y + drawn.height <= frame.height;
  if (inside) return std::nullopt;
  const double widest = std::min(roomWidth, kKeptWidthShare * frame.width * (frame.width >= frame.height ? kKeptLandscapeWidth : 1));
  const double tallest = std::min(roomHeight, kKeptHeightShare * frame.height);
  // The 1.0 prevents enlarging. In a 1280 x 720 frame with a small margin, 1000 x 600 gets min(1,
  // 0.765, 0.6) and becomes 600 x 360.
  const double k = std::min({1.0, widest / size.width, tallest / size.height});
  const double width = size.width * k, height = size.height * k;
  const double x = clampInto(drawn.x + drawn.width / 2, width / 2, frame.width, margin);
  const double y = clampInto(drawn.y + drawn.height / 2, height / 2, frame.height, margin);
  return cv::Rect2d(x - width / 2, y - height / 2, width, height);
}

}  // namespace ll::sim
