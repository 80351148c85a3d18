#pragma once
// How a picture sees the scene: its size, the lens the world goes through, the scale of the scene's
// own UI on it, and the sizes that keep what it shows usable (the readable-text floor, the smallest
// touch area). The session page, the camera window and the phone each make one and hand it to the
// screen library, which lays the frame out for it.

#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace ll::screen {

// The scene's own UI is laid out for a screen of this many units (its pictures' anchors and
// offsets); a picture of another shape keeps each thing at its offset from the share of the
// screen it is anchored to.
inline constexpr float kDesignWidth = 1280;
inline constexpr float kDesignHeight = 720;

struct View {
  // The picture, in its pixels (CSS pixels on the phone).
  float width = kDesignWidth, height = kDesignHeight;

  // The world: with `cameraLens` off, a pinhole at the scene's main camera with its field of view
  // across the picture's height (the session page); with it on, the camera's own lens (pixels of
  // the camera image) and the crop that puts the camera image on the picture (the camera window,
  // the phone): picture = crop * camera pixel + offset.
  bool cameraLens = false;
  double fx = 0, fy = 0, cx = 0, cy = 0, skew = 0;
  double cropScale = 1, cropLeft = 0, cropTop = 0;

  // Picture pixels to one unit of the scene's UI; the UI's screen is width / uiScale by height /
  // uiScale of its units.
  float uiScale = 1;

  // A text standing alone, or a panel's, is never drawn with letters smaller than this.
  float readablePx = 10;
  // A control takes touches over at least this square around what is drawn (0: what is drawn).
  float minTouchPx = 0;

  // The session page draws its desk under the scene, and the printed items the camera sees; a
  // camera's picture has its own.
  bool backdrop = false;
};

// The session page: the 1280 x 720 screen, the scene's camera.
View sessionPageView();
// A camera's picture of `width` x `height` pixels, the camera image filling it (cropped, not
// stretched), through its lens; the UI at the scale that puts 720 of its units across the
// picture's shorter side.
View cameraView(float width, float height, double fx, double fy, double cx, double cy, double skew,
                double imageWidth, double imageHeight);

// A printed item the camera sees, where it is in the world (drawn on the session page only).
struct PrintedItem {
  std::string name;
  Vec3 position;
  Quat rotation;
};

}  // namespace ll::screen
