/*
 * Keeps one running count over both follower lists and applies it to the hint every frame.
 */
#include "tracking/find_marker_controller.h"

#include "engine/scene/scene_object.h"

namespace ll {

void FindMarkerController::onFirstActivated() {
  // Generic because the two lists hold different follower types.
  auto watch = [this](auto& follower) {
    follower->TargetFound.subscribe(this, [this] { ++foundTargets; });
    follower->TargetLost.subscribe(this, [this] { --foundTargets; });
  };
  for (auto& follower : targets) watch(follower);
  for (auto& follower : targetsL) watch(follower);
}

// With two items found, losing one leaves 1 and the hint stays hidden.
void FindMarkerController::update() { ui->setActive(foundTargets <= 0); }

void FindMarkerController::describe(Members& m) {
  m.field("targets", targets);
  m.field("targetsL", targetsL);
  m.field("ui", ui);
  m.field("foundTargets", foundTargets);
}

}  // namespace ll
