#pragma once
// A touch or a click on a picture, resolved against what the frame drew there: the control on top
// under it (its touch area), else the printed field of a tracked item under it (the point mapped back
// onto the item's printed rectangle through its corners on the picture), else the field nearest
// within reach; its node comes from whoever names fields (the same rule as `tap TARGET:TAG`).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "screen/draw_list.h"

namespace ll::screen {

// A tracked item as the picture shows it: its printed corners (top-left, top-right, bottom-right,
// bottom-left) in the picture's pixels, and its distance from the camera (the nearer is on top).
struct ItemOnPicture {
  std::string name;
  std::array<Point, 4> corners;
  float depth = 0;
};

// The node a tap on item `item`'s field `tag` presses; nullptr, with `reason` set, when none.
using FieldNode = std::function<SceneObject*(const std::string& item, const std::string& tag, std::string& reason)>;

struct Hit {
  SceneObject* node = nullptr;
  std::optional<bool> toggleTo;  // a toggle alone: the value the touch gives it
  std::string name;              // for the transcript: "T-03:Coins1", or the control's path
  std::string reason;            // why nothing was hit
};

// `fieldReach`: how far from a field (picture pixels) a touch between fields still takes the
// nearest one (0: only a touch inside a field).
Hit hitAt(Application& app, const DrawList& drawn, const std::vector<ItemOnPicture>& items, Point at,
          const FieldNode& fieldNode, float fieldReach = 0);

}  // namespace ll::screen
