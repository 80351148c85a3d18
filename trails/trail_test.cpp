/*
 * Each tap fetches the line again and overwrites its two points, so further taps move the line
 * instead of extending it.
 */
#include "trails/trail_test.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace ll {

void TrailTest::OnClick() {
  trail = object().getComponent<LineRenderer>();
  // These are world positions.
  trail->setPosition(0, startTransform->position());
  trail->setPosition(1, targetTransform->position());
  log().info("clickGone");
}

void TrailTest::describe(Members& m) {
  m.field("trail", trail);
  m.field("startTransform", startTransform);
  m.field("targetTransform", targetTransform);
  m.operation("OnClick", this, &TrailTest::OnClick);
}

}  // namespace ll
