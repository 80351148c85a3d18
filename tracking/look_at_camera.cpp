/*
 * Do recomputes the whole rotation from the two positions and the chosen up axis, so nothing of
 * the previous rotation carries over and repeated calls do not add up.
 */
#include "tracking/look_at_camera.h"

#include "engine/scene/scene_object.h"

namespace ll {

void LookAtCamera::Do() {
  SceneObject& self = object();
  const SceneObject& target = *_target;
  const Vec3 up = _useTargetUpDirection ? target.rotation() * Vec3{0, 1, 0} : Vec3{0, 1, 0};
  self.setRotation(lookRotation(target.position() - self.position(), up));
  self.setRotation(self.rotation() * angleAxis(-90, {1, 0, 0}));
  // Read after the tip, because the tip changes the yaw. The correction multiplies on the right,
  // so it turns about the object's own Y axis, and only for a positive yaw.
  const float yaw = yAngle(self.rotation());
  if (yaw > 0) self.setRotation(self.rotation() * angleAxis(-yaw, {0, 1, 0}));
}

void LookAtCamera::describe(Members& m) {
  m.field("_target", _target);
  m.field("_inCreate", _inCreate);
  m.field("_inFirstActivation", _inFirstActivation);
  m.field("_inFrame", _inFrame);
  m.field("_inLateFrame", _inLateFrame);
  m.field("_inEnable", _inEnable);
  m.field("_inDisable", _inDisable);
  m.field("_useTargetUpDirection", _useTargetUpDirection);
  m.operation("Do", this, &LookAtCamera::Do);
}

}  // namespace ll
