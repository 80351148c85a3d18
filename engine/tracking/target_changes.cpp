/*
 * Notes tracking changes as they are set and raises their events later, so every flag set for the
 * frame is in place before a handler runs.
 */
#include "engine/tracking/target_changes.h"

#include "engine/app/application.h"

namespace ll {

void hideKitShownTargets(Application& app) {
  for (TrackedTarget* target : app.findComponents<TrackedTarget>()) {
    if (target->showsOwnObject) target->object().setActive(false);
  }
}

bool trackableThisFrame(TrackedTarget& target, std::uint64_t frame) {
  // Zero means not seen yet: a target first seen in frame 5 is refused in 5 and accepted from 6
  // on.
  if (target.knownSinceFrame() == 0) target.setKnownSinceFrame(frame);
  return target.knownSinceFrame() != frame;
}

void TargetChanges::set(TrackedTarget& target, bool tracked) {
  if (tracked == target.isTracked()) return;
  target.setTracked(tracked);
  (tracked ? found_ : lost_).emplace_back(target);
}

void TargetChanges::raise() {
  for (auto& target : lost_) {
    if (TrackedTarget* t = target.get()) {
      if (t->showsOwnObject) t->object().setActive(false);
      t->targetLost.invoke();
    }
  }
  for (auto& target : found_) {
    if (TrackedTarget* t = target.get()) {
      if (t->showsOwnObject) t->object().setActive(true);
      t->targetFound.invoke();
    }
  }
  lost_.clear();
  found_.clear();
}

}  // namespace ll
