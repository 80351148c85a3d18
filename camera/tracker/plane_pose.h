#pragma once
// The pose of a flat printed item from where its four corners appear in the frame: the
// infinitesimal plane-based solution (IPPE), which for a plane gives two candidate poses; the one
// kept is the one nearer the item's previous pose when both explain the corners about as well, so
// that the pose does not flip between the two from frame to frame.

#include <array>
#include <opencv2/core.hpp>
#include <optional>

#include "camera/source/intrinsics.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace ll::camera {

// In the camera's own frame as OpenCV has it: x right, y down, z forward; metres. The item's
// local frame has its centre at the origin, x along its top edge, y down its left edge.
struct PlanePose {
  cv::Matx33d rotation = cv::Matx33d::eye();
  cv::Vec3d translation;
  double reprojectionError = 0;  // pixels, root mean square over the corners
};

// The same pose in the engine's frame (X right, Y up, Z forward): the item's centre and the
// rotation of its face, whose local X-Y plane is the printed side (X right, Y up).
struct EnginePose {
  Vec3 position;
  Quat rotation;
};

// `corners`: the printed corners TL, TR, BR, BL in frame pixels; `size`: the printed width and
// height in metres. None when no pose puts the item in front of the camera.
std::optional<PlanePose> estimatePlanePose(const std::array<cv::Point2f, 4>& corners, cv::Size2d size,
                                           const Intrinsics& intrinsics, const PlanePose* previous = nullptr);

EnginePose toEnginePose(const PlanePose& pose);

// A rotation matrix (orthonormal, determinant 1) as a unit quaternion.
Quat quaternionFromMatrix(const cv::Matx33d& r);

}  // namespace ll::camera
