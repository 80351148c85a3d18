/*
 * Tracking events drive visibility, and the frame update drives placement. Enable and
 * DisableAfterDelay work as a pair through isFirstInit, which is true while no sighting is in
 * progress: the first find clears it, and only a completed hide sets it again. So TargetFound and
 * TargetLost alternate, however often tracking flickers in between.
 */
#include "tracking/smooth_ar.h"

#include "engine/app/application.h"
#include "engine/scene/scene_object.h"

namespace ll {

void SmoothAR::onFirstActivated() {
  if (!isActiveControl) return;  // follow only: the scene decides visibility, no events
  arTarget->showsOwnObject = false;
  arContent->setActive(false);
  arTarget->targetLost.subscribe(this, [this] { startRoutine(DisableAfterDelay()); });
  arTarget->targetFound.subscribe(this, [this] { Enable(); });
}

void SmoothAR::Enable() {
  // Ends a waiting DisableAfterDelay before it hides anything. isFirstInit is then still false, so
  // the block below is skipped and the curves keep their running time.
  stopAllRoutines();
  if (isFirstInit) {
    actualTime = app().time();
    alpha = 0;
    isFirstInit = false;
    // Raised before the content is activated, so on a new appearance the handlers run while it is
    // still hidden.
    TargetFound.invoke();
    log().info("Target Found");
  }
  arContent->setActive(true);
}

TimedRoutine SmoothAR::DisableAfterDelay() {
  co_await waitSeconds(delay);
  arContent->setActive(false);
  isFirstInit = true;
  TargetLost.invoke();
  log().info("Target Lost");
}

void SmoothAR::update() {
  SceneObject& content = *arContent;
  // Hidden content is not moved, so it glides on from where it was last left.
  if (!content.activeSelf()) return;
  const auto elapsed = static_cast<float>(app().time() - actualTime);
  const auto dt = static_cast<float>(app().deltaTime());

  float rate = speedPos;
  if (useCurvePos) {
    alpha = curvePos.evaluate(elapsed);
    // The curve's value replaces the speed; it is not itself the share of the way to go.
    rate = alpha;
  }
  const SceneObject& target = arTarget->object();
  // Covers a share of the remaining distance: at speed 15 a 0.02 s frame covers 0.3 of it, and a
  // frame longer than 1/15 s lands exactly on the target.
  content.setPosition(lerp(content.position(), target.position(), clamp01(rate * dt)));

  rate = speedRot;
  if (useCurveRot) {
    alpha = curveRot.evaluate(elapsed);
    rate = alpha;
  }
  content.setRotation(nlerp(content.rotation(), target.rotation(), clamp01(rate * dt)));
}

void SmoothAR::describe(Members& m) {
  m.field("arTarget", arTarget);
  m.field("arContent", arContent);
  m.field("isActiveControl", isActiveControl);
  m.field("delay", delay);
  m.field("speedPos", speedPos);
  m.field("speedRot", speedRot);
  m.field("useCurvePos", useCurvePos);
  m.field("useCurveRot", useCurveRot);
  m.field("curvePos", curvePos);
  m.field("curveRot", curveRot);
  m.field("alpha", alpha);
  m.field("actualTime", actualTime);
  m.field("isFirstInit", isFirstInit);
  m.property("ARContent", [this] { return Value(arContent); });
  m.property("TargetFound", [this] { return Value(static_cast<double>(TargetFound.size())); });
  m.property("TargetLost", [this] { return Value(static_cast<double>(TargetLost.size())); });
}

}  // namespace ll
