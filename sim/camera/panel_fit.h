#pragma once
// Keeping a panel readable: the scene may put a dialog or a message partly or wholly beyond the
// frame's edge (a card held close under the camera puts its dialog above the frame's top), and
// the overlay then draws that panel, with everything it holds, moved onto the frame.

#include <opencv2/core.hpp>

namespace ll::sim {

// A move of a drawn panel on the frame: scaled by `scale` about `centre`, then shifted by `shift`.
struct PanelFit {
  double scale = 1;
  cv::Point2d centre, shift;

  bool moves() const { return scale != 1 || shift != cv::Point2d(); }
  cv::Point2d operator()(cv::Point2d p) const { return centre + (p - centre) * scale + shift; }
};

// How a panel whose drawn bounds on the frame are `box` is drawn. A box inside the frame is left
// as it is (no move), even within the margin. A box that leaves the frame is brought inside it,
// `margin` pixels clear of each edge, by the least shift; one larger than that room is first
// scaled down about its centre until it just fits. An empty or unbounded box, or a frame smaller
// than twice the margin, is left as it is.
PanelFit fitInside(const cv::Rect2d& box, cv::Size frame, double margin);

}  // namespace ll::sim
