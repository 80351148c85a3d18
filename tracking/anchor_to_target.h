#pragma once
// Keeps its object at a fixed offset from the content of whichever of its cards was found last,
// also after that card has been lost.

#include <vector>

#include "engine/component/component.h"
#include "tracking/smooth_ar.h"

namespace ll {

class AnchorToTarget : public Component {
  LL_COMPONENT(AnchorToTarget)

 public:
  std::vector<Ref<SmoothAR>> targets;
  Vec3 offsetPos;
  Vec3 offsetRot;  // Euler degrees, applied after the anchor's rotation
  Ref<SceneObject> parentTransform;

  void onFirstActivated() override;
  void update() override;
  void describe(Members& m) override;
};

}  // namespace ll
