#include "sim/kit/sim_tracking_kit.h"

#include "engine/app/application.h"
#include "engine/scene/scene_object.h"
#include "engine/tracking/target_changes.h"
#include "engine/tracking/tracked_target.h"

namespace ll::sim {

SimTrackingKit::SimTrackingKit() { cameras_.push_back(std::make_unique<TrackingCamera>("ARCamera")); }

SimTrackingKit::Item& SimTrackingKit::item(const std::string& name) {
  auto [it, added] = byName_.try_emplace(name, items_.size());
  if (added) items_.push_back(Item{name, false, std::nullopt});
  return items_[it->second];
}

const SimTrackingKit::Item* SimTrackingKit::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &items_[it->second];
}

void SimTrackingKit::show(const std::string& target, std::optional<Pose> pose) {
  Item& shown = item(target);
  shown.seen = true;
  if (pose) shown.pose = pose;
}

void SimTrackingKit::move(const std::string& target, Pose pose) { item(target).pose = pose; }

void SimTrackingKit::hide(const std::string& target) { item(target).seen = false; }

void SimTrackingKit::decodeText(std::string text) { pendingText_ = std::move(text); }

bool SimTrackingKit::isSeen(const std::string& target) const {
  const Item* found = find(target);
  return found && found->seen;
}

std::optional<Pose> SimTrackingKit::poseOf(const std::string& target) const {
  const Item* found = find(target);
  return found ? found->pose : std::nullopt;
}

void SimTrackingKit::start(Application& app) {
  started_ = true;
  binding_.reset();  // found again for this scene
  hideKitShownTargets(app);
}

std::vector<TrackingCamera*> SimTrackingKit::cameras() {
  std::vector<TrackingCamera*> out;
  if (!started_) return out;
  for (auto& c : cameras_) out.push_back(c.get());
  return out;
}

void SimTrackingKit::raiseEvents(Application& app) {
  if (!started_) return;
  binding_.raise(
      app, items_.size(),
      [this](const std::string& name) -> std::optional<std::size_t> {
        auto it = byName_.find(name);
        return it == byName_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
      },
      [this](std::size_t index, TrackedTarget& target) {
        const Item& seen = items_[index];
        // A tracked item's pose follows the camera; a lost one is left where it was last seen.
        if (seen.seen && seen.pose) {
          target.object().setPosition(seen.pose->position);
          target.object().setRotation(seen.pose->rotation);
        }
        return seen.seen;
      });
  if (pendingText_) {
    std::string text = std::move(*pendingText_);
    pendingText_.reset();
    if (!text.empty()) {
      for (auto& camera : cameras_) camera->textDecoded.invoke(*camera, text);
    }
  }
}

}  // namespace ll::sim
