#pragma once
// What every tracking kit does with its view of the targets, once for all kits: targets start
// hidden, a target is tracked only from the frame after the kit first knows it, and a frame's
// changes are raised in order (every target-lost, then every target-found).

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tracking/tracked_target.h"

namespace ll {

class Application;

// At a kit's start: targets whose object the kit shows and hides start hidden.
void hideKitShownTargets(Application& app);

// Whether the kit may track `target` in `frame`. A target is held back in the frame in which the
// kit first sees it, so that its followers, which subscribe when they first activate in the
// scene's first frame, hear of it being found.
bool trackableThisFrame(TrackedTarget& target, std::uint64_t frame);

// One frame's changes of tracking state.
class TargetChanges {
 public:
  // The target's state in this frame; a change is noted for raise(). Setting the same state again
  // is a no-op.
  void set(TrackedTarget& target, bool tracked);
  // Raises target-lost for every target lost, then target-found for every target found, showing
  // or hiding the objects of targets that show their own just before their event. A target
  // destroyed by an earlier handler is skipped.
  void raise();

 private:
  std::vector<Ref<TrackedTarget>> lost_, found_;
};

}  // namespace ll
