#pragma once
// Shows Level 3's extra object once its requirement item has been found; losing the item changes
// nothing, only ContentLost hides it again. The kit keeps showing and hiding the item's own object.

#include "engine/component/component.h"
#include "engine/tracking/tracked_target.h"

namespace ll {

class Level3ARRequirement : public Component {
  LL_COMPONENT(Level3ARRequirement)

 public:
  Ref<TrackedTarget> arTarget;
  Ref<SceneObject> level3;
  bool level3Tracked = false;

  bool Level3Tracked() const { return level3Tracked; }
  void ContentLost();

  void onFirstActivated() override;
  void describe(Members& m) override;
};

}  // namespace ll
