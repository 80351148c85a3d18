/*
 * Three parties drive this follower: tracking events set the found and lost state, an outside
 * caller starts EnableEnum to show the content, and update moves the content and times a loss. A
 * loss passes from the timer in update to Disable and on to DisableAfterDelay, which does the real
 * hiding. Enable can cancel it at either stage. With the default delay of 0.2 s, content
 * disappears about 0.4 s after the board is lost.
 */
#include "tracking/smooth_ar_level.h"

#include "engine/app/application.h"
#include "engine/tween/tween_runner.h"
#include "tracking/cards_tracker.h"
#include "tracking/level3_ar_requirement.h"
#include "tracking/level_content.h"

namespace ll {

void SmoothARLevel::onFirstActivated() {
  firstAppear = true;
  // Makes the items transparent before the first showing, so that its fade has something to fade
  // from.
  SetAlpha();
  if (isActiveFollow) {
    arTarget->showsOwnObject = false;
    arContent->setActive(false);
    arTarget->targetLost.subscribe(this, [this] {
      // Only arms the timer that update runs; nothing is hidden yet and found_ keeps its value.
      timer = 0;
      isLost = true;
    });
    arTarget->targetFound.subscribe(this, [this] { Enable(); });
  }
  actualTime = app().time();
  alpha = 0;
}

void SmoothARLevel::SetAlpha() {
  auto transparent = [this](auto& list) {
    for (auto& item : list) {
      // Goes through the `color` member to change alpha alone and keep each item's own red, green
      // and blue.
      color = item->color;
      color.a = 0;
      item->color = color;
    }
  };
  transparent(images);
  transparent(textes);
  transparent(sprites);
}

void SmoothARLevel::FadeAlpha() {
  TweenRunner& tweens = app().tweens();
  for (auto& image : images) tweens.fade(*image, 1, 2);
  for (auto& text : textes) tweens.fade(*text, 1, 2);
  for (auto& sprite : sprites) tweens.fade(*sprite, 1, 2);
}

void SmoothARLevel::Enable() {
  isLost = false;
  // Set on every sighting, even one that only cancels a pending hide, whereas TargetFound is
  // raised only after a completed hide or the first time.
  found_ = true;
  timer = 0;
  // Stops a hide routine that is already waiting; clearing isLost above covers the earlier stage,
  // in which only the timer runs.
  stopAllRoutines();
  if (isFirstInit) {
    actualTime = app().time();
    alpha = 0;
    isFirstInit = false;
    TargetFound.invoke();
    log().info("Target Found");
  }
}

void SmoothARLevel::update() {
  // Unlike the showing, the following does not depend on found_ or on the content being active, so
  // hidden content keeps moving towards the board.
  SceneObject& content = *arContent;
  const SceneObject& board = arTarget->object();
  const auto elapsed = static_cast<float>(app().time() - actualTime);
  const auto dt = static_cast<float>(app().deltaTime());

  float rate = speedPos;
  if (useCurvePos) {
    alpha = curvePos.evaluate(elapsed);
    rate = alpha;
  }
  content.setPosition(lerp(content.position(), board.position(), clamp01(rate * dt)));
  rate = speedRot;
  if (useCurveRot) {
    alpha = curveRot.evaluate(elapsed);
    rate = alpha;
  }
  content.setRotation(nlerp(content.rotation(), board.rotation(), clamp01(rate * dt)));

  if (isLost) {
    timer += dt;
    // The timer is a sum of float frame times that can end just under `delay`; the small margin
    // keeps such rounding from costing one more frame.
    if (timer + 1e-6f >= delay) {
      // Cleared first so that the next frames do not call Disable again, which would restart the
      // routine's wait each time.
      isLost = false;
      Disable();
    }
  }
}

void SmoothARLevel::Disable() {
  stopAllRoutines();
  startRoutine(DisableAfterDelay());
}

LevelContent* SmoothARLevel::levelController() const {
  // Outside 1 to 3 there is no controller to look for, and callers skip their level call on null.
  // Inside the range a missing controller is a setup error and throws.
  if (currentLevel < 1 || currentLevel > 3) return nullptr;
  for (const auto& component : arContent->components()) {
    auto* level = dynamic_cast<LevelContent*>(component.get());
    if (level && level->levelNumber() == currentLevel) return level;
  }
  throw MissingReferenceError("the content '" + arContent->name() + "' carries no controller of level " +
                              std::to_string(currentLevel) + "; add it or fix currentLevel");
}

TimedRoutine SmoothARLevel::DisableAfterDelay() {
  co_await waitSeconds(delay);
  // With the old text still current, the next sighting of the board would show the content without
  // a new QR reading.
  CardsTracker::ResetQrTracker(app());
  found_ = false;
  // Returns the items to alpha 0, so the next FadeAlpha starts from transparent again.
  SetAlpha();
  if (LevelContent* level = levelController()) level->ClearAll();
  isFirstInit = true;
  TargetLost.invoke();
  // Hidden last: ClearAll and the TargetLost handlers still find the content active.
  arContent->setActive(false);
  // The object is optional; with none set, nothing replaces the hidden content.
  if (SceneObject* shown = activeOnTargetLost.get()) shown->setActive(true);
}

TimedRoutine SmoothARLevel::EnableEnum() {
  log().info("new qr found");
  arContent->setActive(true);
  FadeAlpha();
  if (firstAppear) {
    firstAppear = false;
    co_return;
  }
  if (LevelContent* level = levelController()) level->ReStart();
}

void SmoothARLevel::describe(Members& m) {
  m.field("arTarget", arTarget);
  m.field("activeOnTargetLost", activeOnTargetLost);
  m.field("arContent", arContent);
  m.field("isActiveFollow", isActiveFollow);
  m.field("delay", delay);
  m.field("speedPos", speedPos);
  m.field("speedRot", speedRot);
  m.field("useCurvePos", useCurvePos);
  m.field("useCurveRot", useCurveRot);
  m.field("curvePos", curvePos);
  m.field("curveRot", curveRot);
  m.field("images", images);
  m.field("textes", textes);
  m.field("sprites", sprites);
  m.field("currentLevel", currentLevel);
  m.field("level3Req", level3Req);
  m.field("color", color);
  m.field("firstAppear", firstAppear);
  m.field("alpha", alpha);
  m.field("actualTime", actualTime);
  m.field("timer", timer);
  m.field("isFirstInit", isFirstInit);
  m.field("isLost", isLost);
  m.field("found", found_);
  m.property("Found", [this] { return Value(found_); });
  m.property("ARContent", [this] { return Value(arContent); });
  m.operation("Enable", this, &SmoothARLevel::Enable);
  m.operation("Disable", this, &SmoothARLevel::Disable);
}

}  // namespace ll
