#pragma once
// Draws what the application shows over a camera frame: the scene's active content (pictures as
// tinted quads, texts in English or Russian, trails, toggles) at the tracked pose, projected
// through the camera's pinhole from the scene's main camera; the screen's own UI laid out on the
// 1280 x 720 screen and scaled onto the frame; and a faint outline round every tracked item.

#include <array>
#include <opencv2/core.hpp>
#include <vector>

#include "camera/camera_tracking_kit.h"
#include "camera/source/intrinsics.h"
#include "engine/app/application.h"

namespace ll::sim {

// A button or toggle the overlay drew, where it drew it: a click inside it presses it.
struct DrawnControl {
  Ref<SceneObject> node;
  std::array<cv::Point2f, 4> corners;  // TL, TR, BR, BL on the frame
};

// Paints over `frame` (8-bit BGR, drawn on in place). A scene with nothing active leaves the frame
// as it was. With `controls`, the controls drawn are listed there, in drawing order (the last on top).
void paintOverlay(const Application& app, const camera::Intrinsics& intrinsics,
                  const std::vector<camera::SeenItem>& items, cv::Mat& frame,
                  std::vector<DrawnControl>* controls = nullptr);

}  // namespace ll::sim
