/*
 * Latches on the item's found event: the flag and the object stay on through losses, which are
 * only logged.
 */
#include "tracking/level3_ar_requirement.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace ll {

void Level3ARRequirement::onFirstActivated() {
  arTarget->targetLost.subscribe(this, [this] { log().info("Level 3 requirement lost"); });
  arTarget->targetFound.subscribe(this, [this] {
    log().info("Level 3 requirement tracked");
    level3Tracked = true;
    level3->setActive(true);
  });
}

// If the item is still tracked at this point, the object stays hidden until the next targetFound
// event.
void Level3ARRequirement::ContentLost() {
  level3Tracked = false;
  level3->setActive(false);
}

void Level3ARRequirement::describe(Members& m) {
  m.field("arTarget", arTarget);
  m.field("level3", level3);
  m.field("level3Tracked", level3Tracked);
  m.property("Level3Tracked", [this] { return Value(level3Tracked); });
  m.operation("ContentLost", this, &Level3ARRequirement::ContentLost);
}

}  // namespace ll
