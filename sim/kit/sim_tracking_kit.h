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
    bool seen = false;
    std::optional<Pose> pose;  // none: wherever the target object stands in the scene
  };
  std::map<std::string, Item> items_;
  // The scene's targets with their items, found once and kept while the application's components
  // stay as they are (Application::componentsVersion) and no item is added: finding them means a
  // dynamic_cast over every component and a name look-up per target, every frame otherwise.
  struct Watched {
    TrackedTarget* target;
    const std::string* name;  // the item's name in items_, to see that the target kept its name
    const Item* item;         // nullptr: the kit had no item of that name
  };
  void refreshWatched(const Application& app);
  std::vector<Watched> watched_;
  const Application* watchedApp_ = nullptr;
  std::uint64_t watchedVersion_ = 0;
  std::size_t watchedItems_ = 0;
  std::optional<std::string> pendingText_;
  std::vector<std::unique_ptr<TrackingCamera>> cameras_;
  bool started_ = false;
};

}  // namespace ll::sim
