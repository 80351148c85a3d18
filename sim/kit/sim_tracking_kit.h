#pragma once
// The simulated tracking kit: a session says which printed items the camera sees, at which pose,
// and which QR text its next frame carries; the kit turns that into target and text events.
// Changes asked for between frames take effect in the next frame, as a camera's would.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/tracking/target_binding.h"
#include "engine/tracking/tracking_kit.h"

namespace ll {
class TrackedTarget;
}

namespace ll::sim {

struct Pose {
  Vec3 position;
  Quat rotation;
};

class SimTrackingKit : public TrackingKit {
 public:
  SimTrackingKit();

  // The item is seen from the next frame on, at `pose` (or where it was last).
  void show(const std::string& target, std::optional<Pose> pose = std::nullopt);
  // The item's pose changes, tracked or not.
  void move(const std::string& target, Pose pose);
  // The item is not seen from the next frame on.
  void hide(const std::string& target);
  // The next camera frame carries this decoded text (an empty text raises nothing).
  void decodeText(std::string text);

  bool isSeen(const std::string& target) const;
  std::optional<Pose> poseOf(const std::string& target) const;

  void start(Application& app) override;
  bool started() const override { return started_; }
  std::vector<TrackingCamera*> cameras() override;
  void raiseEvents(Application& app) override;

 private:
  struct Item {
    std::string name;
    bool seen = false;
    std::optional<Pose> pose;  // none: wherever the target object stands in the scene
  };
  // The item of that name, made when first named; items are only ever added.
  Item& item(const std::string& name);
  const Item* find(const std::string& name) const;

  std::vector<Item> items_;
  std::map<std::string, std::size_t> byName_;
  TargetBinding binding_;
  std::optional<std::string> pendingText_;
  std::vector<std::unique_ptr<TrackingCamera>> cameras_;
  bool started_ = false;
};

}  // namespace ll::sim
