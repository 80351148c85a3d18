/*
 * Keeps a table of printed items by name, each with a seen flag and an optional pose, and turns it
 * into target events whenever raiseEvents runs. The setters only write that table or the pending
 * text, so several changes between two frames collapse into the last state. Until start has run,
 * cameras() is empty and raiseEvents returns at once, leaving a pending text in place. raiseEvents
 * walks a cached list that pairs scene targets with their items, which refreshWatched rebuilds
 * when the application, its components or the number of items changes.
 */
#include "sim/kit/sim_tracking_kit.h"

#include "engine/app/application.h"
#include "engine/tracking/target_changes.h"
#include "engine/tracking/tracked_target.h"

namespace ll::sim {

SimTrackingKit::SimTrackingKit() { cameras_.push_back(std::make_unique<TrackingCamera>("ARCamera")); }

void SimTrackingKit::show(const std::string& target, std::optional<Pose> pose) {
  Item& item = items_[target];
  item.seen = true;
  // Without a pose the earlier one stays, so hide and then show brings the item back where it was.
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
  watchedApp_ = nullptr;  // found again for this scene
  hideKitShownTargets(app);
}

std::vector<TrackingCamera*> SimTrackingKit::cameras() {
  std::vector<TrackingCamera*> out;
  if (!started_) return out;
  for (auto& c : cameras_) out.push_back(c.get());
  return out;
}

void SimTrackingKit::refreshWatched(const Application& app) {
  if (watchedApp_ == &app && watchedVersion_ == app.componentsVersion() && watchedItems_ == items_.size()) return;
  watched_.clear();
  for (TrackedTarget* target : app.findComponents<TrackedTarget>()) {
    auto it = items_.find(target->targetName);
    if (it == items_.end()) {
      watched_.push_back({target, nullptr, nullptr});
    } else {
      watched_.push_back({target, &it->first, &it->second});
    }
  }
  watchedApp_ = &app;
  watchedVersion_ = app.componentsVersion();
  watchedItems_ = items_.size();  // items are only ever added, and stay where they are
}

void SimTrackingKit::raiseEvents(Application& app) {
  if (!started_) return;
  TargetChanges changes;
  refreshWatched(app);
  for (const Watched& watched : watched_) {
    TrackedTarget* target = watched.target;
    if (!trackableThisFrame(*target, app.frameCount())) continue;
    // A target's name is set when the scene is built; one renamed since is looked up again.
    const Item* item = watched.item;
    if (!item || *watched.name != target->targetName) {
      auto it = items_.find(target->targetName);
      item = it == items_.end() ? nullptr : &it->second;
    }
    const bool seen = item && item->seen;
    // A tracked item's pose follows the camera; a lost one is left where it was last seen.
    if (seen && item->pose) {
      target->object().setPosition(item->pose->position);
      target->object().setRotation(item->pose->rotation);
    }
    changes.set(*target, seen);
  }
  // Raised only after the loop, when the poses are in place and watched_ is no longer being
  // walked.
  changes.raise();
  if (pendingText_) {
    // The text is taken out and the slot cleared before the handlers run, so a handler that calls
    // decodeText queues a text for the next call instead of losing it.
    std::string text = std::move(*pendingText_);
    pendingText_.reset();
    if (!text.empty()) {
      for (auto& camera : cameras_) camera->textDecoded.invoke(*camera, text);
    }
  }
}

}  // namespace ll::sim
