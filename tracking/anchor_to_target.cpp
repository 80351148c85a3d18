/*
 * Each found event points parentTransform at that card's content, and every frame copies its local
 * pose with the offsets; while it is empty the object stays put.
 */
#include "tracking/anchor_to_target.h"

#include "engine/scene/scene_object.h"

namespace ll {

void AnchorToTarget::onFirstActivated() {
  for (const Ref<SmoothAR>& follower : targets) {
    follower->TargetFound.subscribe(this, [this, follower] { parentTransform = follower->ARContent(); });
  }
}

void AnchorToTarget::update() {
  SceneObject* anchor = parentTransform.get();
  if (!anchor) return;
  // The offset is not turned with the anchor: (1, 0, 0) plus (0, 0, 1) gives (1, 0, 1) whatever
  // the anchor's rotation.
  object().setLocalPosition(anchor->localPosition() + offsetPos);
  object().setLocalRotation(anchor->localRotation() * fromEuler(offsetRot));
}

void AnchorToTarget::describe(Members& m) {
  m.field("targets", targets);
  m.field("offsetPos", offsetPos);
  m.field("offsetRot", offsetRot);
  m.field("parentTransform", parentTransform);
}

}  // namespace ll
