#pragma once
// Keeping a panel in sight: the scene may put a dialog or a message partly or wholly beyond the
// frame's edge (a card held close under the camera puts its dialog above the frame's top), and
// the overlay then draws that panel, with everything it holds, facing the frame and inside it. The
// session page's painter keeps its panels by the same rule.

#include <opencv2/core.hpp>
#include <optional>

namespace ll::sim {

// The largest share of the frame a panel brought inside takes: of its height, and of its width
// (of a frame no taller than wide, two thirds of it), so that the card under it stays in sight.
inline constexpr double kKeptWidthShare = 0.92;
inline constexpr double kKeptHeightShare = 0.5;
inline constexpr double kKeptLandscapeWidth = 0.65;
// How far a panel brought inside stays from the edges, as a share of the frame's shorter side.
inline constexpr double kKeptMarginShare = 0.015;

// Where a panel whose drawn bounds on the frame are `drawn` is drawn instead: none when `drawn`
// lies inside the frame (the panel is drawn where the scene puts it), and none for an empty or
// unbounded box or a frame with no room inside the margins. Otherwise a rectangle facing the
// frame of `size` (the panel's size at its depth, in pixels), shrunk with its aspect kept to the
// shares above, centred where `drawn` is but `margin` pixels inside every edge.
std::optional<cv::Rect2d> keptRect(const cv::Rect2d& drawn, cv::Size2d size, cv::Size frame, double margin);

}  // namespace ll::sim
