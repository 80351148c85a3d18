#pragma once
// A line trail behind a moving object, in local coordinates: while it runs it samples the followed
// object's local position every frame and adds a point once the object has moved more than
// distIncrement from the last point. The line and the followed object share a parent.

#include "engine/component/component.h"
#include "engine/render/line_renderer.h"

namespace ll {

class TrailLocal : public Component {
  LL_COMPONENT(TrailLocal)

 public:
  Ref<LineRenderer> myLine;
  bool startAuto = false;
  Vec3 Offset;
  Ref<SceneObject> FollowedObj;
  float distIncrement = 0.01f;
  Vec3 lastPosition;
  Vec3 curPosition;
  float distance = 0;

  // Clears the line and starts drawing from the followed object's current place (one point).
  // A stepping routine that is already running is not stopped.
  void StartTrail();
  // Stops drawing and clears the line; on a trail that is not running it only clears.
  void StopTrail();
  void AddPoint(Vec3 newPoint);
  void Reset();

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void describe(Members& m) override;

 private:
  TimedRoutine Step();
};

}  // namespace ll
