#pragma once
// How large a drawing node is drawn, in the node's own units (metres before its scale in the
// world, pixels of the 1280 x 720 screen on the screen): a picture from its artwork or the printed
// item it names, a text or a toggle without a picture from a fixed box, as the session page does.

#include <optional>
#include <string>

#include "engine/scene/scene_object.h"
#include "screen/picture_art.h"

namespace ll::screen {

struct NodeBox {
  float width = 0, height = 0;
  float pivotX = 0.5f, pivotY = 0.5f;  // the node's origin in the box, from its top left

  // The box's edges in the node's units, its pivot at the origin (y up).
  float left() const { return -pivotX * width; }
  float top() const { return pivotY * height; }
};

// Whether the node lies under a root UI canvas (laid out on the screen, not in the world).
bool isOnScreen(const SceneObject& node);

// The box of a picture the node shows; none when it cannot be sized (a zero scale above it).
std::optional<NodeBox> pictureBox(const SceneObject& node, const std::string& picture);

// The box of a text (or a toggle) that has no picture to sit in.
std::optional<NodeBox> freeBox(const SceneObject& node, bool toggle);

}  // namespace ll::screen
