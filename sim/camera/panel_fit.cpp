#include "sim/camera/panel_fit.h"

#include <algorithm>
#include <cmath>

namespace ll::sim {

namespace {

// The least shift that puts [low, low + size] inside [first, last] (size no more than the room).
double shiftInto(double low, double size, double first, double last) {
  if (low < first) return first - low;
  if (low + size > last) return last - (low + size);
  return 0;
}

}  // namespace

PanelFit fitInside(const cv::Rect2d& box, cv::Size frame, double margin) {
  PanelFit fit;
  const double roomWidth = frame.width - 2 * margin, roomHeight = frame.height - 2 * margin;
  const bool finite = std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height);
  if (!finite || !(box.width > 0) || !(box.height > 0) || !(roomWidth > 0) || !(roomHeight > 0)) return fit;
  const bool inside = box.x >= 0 && box.y >= 0 && box.x + box.width <= frame.width && box.y + box.height <= frame.height;
  if (inside) return fit;
  fit.centre = {box.x + box.width / 2, box.y + box.height / 2};
  fit.scale = std::min({1.0, roomWidth / box.width, roomHeight / box.height});
  const double width = box.width * fit.scale, height = box.height * fit.scale;
  fit.shift = {shiftInto(fit.centre.x - width / 2, width, margin, frame.width - margin),
               shiftInto(fit.centre.y - height / 2, height, margin, frame.height - margin)};
  return fit;
}

}  // namespace ll::sim
