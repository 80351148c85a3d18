#pragma once
// Ties a printed level board to one guided level's content. Finding the board only marks it
// found; the level's QR switch shows the content (EnableEnum), which fades in over 2 s. A loss is
// confirmed twice, by a frame timer and then by a hide routine, each `delay` long; hiding clears
// the level and the QR text read last, and a later showing restarts the level.

#include <vector>

#include "engine/component/component.h"
#include "engine/core/event.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/tracking/tracked_target.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"

namespace ll {

class Level3ARRequirement;
class LevelContent;

class SmoothARLevel : public Component {
  LL_COMPONENT(SmoothARLevel)

 public:
  Ref<TrackedTarget> arTarget;
  Ref<SceneObject> activeOnTargetLost;
  Ref<SceneObject> arContent;
  bool isActiveFollow = true;
  float delay = 0.2f;
  float speedPos = 0;
  float speedRot = 0;
  bool useCurvePos = false;
  bool useCurveRot = false;
  Curve curvePos;
  Curve curveRot;
  std::vector<Ref<Image>> images;
  std::vector<Ref<TextLabel>> textes;
  std::vector<Ref<Sprite>> sprites;
  int currentLevel = 0;
  Ref<Level3ARRequirement> level3Req;  // configured; not used here
  Color color;
  bool firstAppear = false;
  float alpha = 0;
  double actualTime = 0;
  float timer = 0;
  bool isFirstInit = true;
  bool isLost = false;

  Event<> TargetLost;
  Event<> TargetFound;

  bool Found() const { return found_; }
  void SetFound(bool found) { found_ = found; }
  Ref<SceneObject> ARContent() const { return arContent; }

  // The target-found handler: marks the board found and cancels a pending hide.
  void Enable();
  // Starts the hide routine afresh (the loss timer calls it).
  void Disable();
  // Shows the content and fades it in; restarts the level on every showing but the first. It has
  // no wait: started as a routine, it runs to its end at once.
  TimedRoutine EnableEnum();

  void onFirstActivated() override;
  void update() override;
  void describe(Members& m) override;

 private:
  // The hide routine (_Disable).
  TimedRoutine DisableAfterDelay();
  void SetAlpha();
  void FadeAlpha();
  LevelContent* levelController() const;

  bool found_ = false;
};

}  // namespace ll
