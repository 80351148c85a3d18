#pragma once
// Ties one printed card or registry page to its overlay content: shows the content when the item
// is found, glides it onto the item every frame, and hides it `delay` seconds after the item is
// lost. A sighting within the delay cancels the hiding, so short drop-outs raise nothing.

#include "engine/component/component.h"
#include "engine/core/event.h"
#include "engine/math/curve.h"
#include "engine/tracking/tracked_target.h"

namespace ll {

class SceneObject;

class SmoothAR : public Component {
  LL_COMPONENT(SmoothAR)

 public:
  Ref<TrackedTarget> arTarget;
  Ref<SceneObject> arContent;
  bool isActiveControl = true;
  float delay = 0.2f;
  float speedPos = 15;
  float speedRot = 3;
  bool useCurvePos = false;
  bool useCurveRot = false;
  Curve curvePos;
  Curve curveRot;
  float alpha = 0;
  double actualTime = 0;
  bool isFirstInit = true;

  Event<> TargetLost;
  Event<> TargetFound;

  Ref<SceneObject> ARContent() const { return arContent; }

  void onFirstActivated() override;
  void update() override;
  void describe(Members& m) override;

 private:
  // On every target-found: cancels a pending hide; a real appearance raises TargetFound first.
  void Enable();
  // The hide routine (_Disable), started on every target-lost.
  TimedRoutine DisableAfterDelay();
};

}  // namespace ll
