#pragma once
// Whether a homography is a believable view of a flat printed item: robust fits on a handful of
// chance matches give twisted, mirrored, folded or vanishing quads, which are refused here.

#include <array>
#include <opencv2/core.hpp>

namespace ll::camera {

// The reference's printed corners mapped into the frame: TL, TR, BR, BL. Reference pixels have
// their centres at integers, so the picture's edges are half a pixel outside the outer centres:
// the corners are (-0.5, -0.5), (w - 0.5, -0.5), (w - 0.5, h - 0.5), (-0.5, h - 0.5).
std::array<cv::Point2f, 4> projectCorners(const cv::Matx33d& homography, cv::Size reference);
std::array<cv::Vec3d, 4> referenceCorners(cv::Size reference);

// True when `homography` maps a reference of size `reference` onto a convex, unmirrored quad in
// front of the camera, not tiny, not far outside a frame of size `frame`, with no extreme
// foreshortening or stretch.
bool isPlausibleView(const cv::Matx33d& homography, cv::Size reference, cv::Size frame);

}  // namespace ll::camera
