#pragma once
// The owner dialogs' trail: TrailLocal's sampling with a running flag, a toggle (ChangeTrail), a
// delayed switch-on and an automatic switch-off 6.5 s after an immediate switch-on.

#include "engine/component/component.h"
#include "engine/render/line_renderer.h"

namespace ll {

class TrailLocalOwners : public Component {
  LL_COMPONENT(TrailLocalOwners)

 public:
  Ref<LineRenderer> myLine;  // taken from the own object when created
  Vec3 offset;
  Ref<SceneObject> FollowedObj;
  float distIncrement = 0.01f;
  Vec3 lastPosition;
  Vec3 curPosition;
  float distance = 0;
  bool UseDelay = false;
  bool UseAutoOff = false;
  bool trailState = false;

  void StartTrail();
  void StopTrail();
  void AddPoint(Vec3 newPoint);
  void Reset();
  // Switches the trail off if it runs, else on (after 1 s with UseDelay; with UseAutoOff and no
  // delay, off again 6.5 s later).
  void ChangeTrail();

  void onCreated() override;
  void describe(Members& m) override;

 private:
  void switchOff();
  TimedRoutine Step();
  TimedRoutine DelayedChange();
  TimedRoutine AutoOff();
};

}  // namespace ll
