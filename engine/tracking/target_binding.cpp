/*
 * Pairs each tracked target with the item its name looks up, and keeps the pairs between calls.
 * Each raise first refreshes them, then places the targets trackable this frame and gathers who
 * was seen. The gathered changes are raised last.
 */
#include "engine/tracking/target_binding.h"

#include "engine/app/application.h"
#include "engine/tracking/target_changes.h"
#include "engine/tracking/tracked_target.h"

namespace ll {

void TargetBinding::refresh(const Application& app, std::uint64_t itemsVersion, const ItemOf& itemOf) {
  if (app_ == &app && componentsVersion_ == app.componentsVersion() && itemsVersion_ == itemsVersion) return;
  bound_.clear();
  for (TrackedTarget* target : app.findComponents<TrackedTarget>()) {
    // A failed lookup is kept as well, so a nameless match is not retried until a version changes
    // or the target is renamed.
    bound_.push_back({target, target->targetName, itemOf(target->targetName)});
  }
  app_ = &app;
  componentsVersion_ = app.componentsVersion();
  itemsVersion_ = itemsVersion;
}

void TargetBinding::raise(Application& app, std::uint64_t itemsVersion, const ItemOf& itemOf, const Place& place) {
  refresh(app, itemsVersion, itemOf);
  TargetChanges changes;
  for (Bound& bound : bound_) {
    TrackedTarget& target = *bound.target;
    if (!trackableThisFrame(target, app.frameCount())) continue;
    // A target's name is set when the scene is built; one renamed since is looked up again.
    if (bound.name != target.targetName) {
      bound.name = target.targetName;
      bound.item = itemOf(bound.name);
    }
    const bool seen = bound.item && place(*bound.item, target);
    changes.set(target, seen);
  }
  // Outside the loop, so a refresh set off from here cannot clear bound_ mid-walk.
  changes.raise();
}

}  // namespace ll
