#include "sim/kit/sim_tracking_kit.h"

#include "engine/app/application.h"
#include "engine/tracking/tracked_target.h"

namespace ll::sim {

SimTrackingKit::SimTrackingKit() { cameras_.push_back(std::make_unique<TrackingCamera>("ARCamera")); }

void SimTrackingKit::show(const std::string& target, std::optional<Pose> pose) {
  Item& item = items_[target];
  item.seen = true;
  if (pose) item.pose = pose;
}

void SimTrackingKit::move(const std::string& target, Pose pose) { items_[target].pose = pose; }

void SimTrackingKit::hide(const std::string& target) { items_[target].seen = false; }

void SimTrackingKit::decodeText(std::string text) { pendingText_ = std::move(text); }

bool SimTrackingKit::isSeen(const std::string& target) const {
  auto it = items_.find(target);
  return it != items_.end() && it->second.seen;
}

std::optional<Pose> SimTrackingKit::poseOf(const std::string& target) const {
  auto it = items_.find(target);
  return it == items_.end() ? std::nullopt : it->second.pose;
}

void SimTrackingKit::start(Application& app) {
  started_ = true;
  // Targets whose object the kit shows and hides start hidden.
  for (TrackedTarget* target : app.findComponents<TrackedTarget>()) {
    if (target->showsOwnObject) target->object().setActive(false);
  }
}

std::vector<TrackingCamera*> SimTrackingKit::cameras() {
  std::vector<TrackingCamera*> out;
  if (!started_) return out;
  for (auto& c : cameras_) out.push_back(c.get());
  return out;
}

void SimTrackingKit::raiseEvents(Application& app) {
  if (!started_) return;
  std::vector<Ref<TrackedTarget>> lost, found;
  for (TrackedTarget* target : app.findComponents<TrackedTarget>()) {
    // A target is tracked from the frame after the kit first sees it, so that its followers,
    // which subscribe when they first activate in the scene's first frame, hear of it being found.
    if (target->knownSinceFrame() == 0) target->setKnownSinceFrame(app.frameCount());
    if (target->knownSinceFrame() == app.frameCount()) continue;
    auto it = items_.find(target->targetName);
    const bool seen = it != items_.end() && it->second.seen;
    // A tracked item's pose follows the camera; a lost one is left where it was last seen.
    if (seen && it->second.pose) {
      target->object().setPosition(it->second.pose->position);
      target->object().setRotation(it->second.pose->rotation);
    }
    if (seen != target->isTracked()) {
      target->setTracked(seen);
      (seen ? found : lost).emplace_back(*target);
    }
  }
  for (auto& target : lost) {
    if (TrackedTarget* t = target.get()) {
      if (t->showsOwnObject) t->object().setActive(false);
      t->targetLost.invoke();
    }
  }
  for (auto& target : found) {
    if (TrackedTarget* t = target.get()) {
      if (t->showsOwnObject) t->object().setActive(true);
      t->targetFound.invoke();
    }
  }
  if (pendingText_) {
    std::string text = std::move(*pendingText_);
    pendingText_.reset();
    if (!text.empty()) {
      for (auto& camera : cameras_) camera->textDecoded.invoke(*camera, text);
    }
  }
}

}  // namespace ll::sim
