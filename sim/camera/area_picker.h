#pragma once
// A click on the camera image, turned into what lies under it: a control the overlay drew there
// (a dialog, the language panel), else the printed field of a tracked item's layout that the
// pixel falls in (the pixel mapped back onto the item's printed rectangle through the item's
// corners), and then the node of that item's content whose button a tap presses, the node
// `tap TARGET:TAG` names.

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "camera/camera_tracking_kit.h"
#include "content/card_layout.h"
#include "runner/session_runner.h"
#include "sim/camera/overlay_painter.h"

namespace ll::sim {

// Where on a printed item a pixel lands.
struct ItemSpot {
  const content::KitItem* item = nullptr;
  cv::Point2f millimetres;              // from the item's top-left corner
  const content::AreaRect* area = nullptr;  // the field there; none between fields
};

// The spot under `pixel` on the nearest tracked item that covers it; none when no tracked item
// does. Items of unknown names are passed over.
std::optional<ItemSpot> spotUnder(const std::vector<camera::SeenItem>& items, cv::Point2f pixel);

// The field under `pixel` and the node a tap on it presses; with the reason when there is none.
SessionCamera::Pick pickField(Application& app, const std::vector<camera::SeenItem>& items, cv::Point2f pixel);

// What pressing a drawn control does: taps it, or toggles it when it is a toggle alone.
SessionCamera::Pick pickControl(SceneObject& node);

// The drawn control on top under `pixel` (the last drawn that covers it), else the field there.
SessionCamera::Pick pickAt(Application& app, const std::vector<DrawnControl>& controls,
                           const std::vector<camera::SeenItem>& items, cv::Point2f pixel);

}  // namespace ll::sim
