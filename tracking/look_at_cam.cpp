/*
 * Finds the main camera once, at first activation, replacing any `cam` set before. Each fixed step
 * then takes the camera's own up axis as up, so the object also follows the camera's roll.
 */
#include "tracking/look_at_cam.h"

#include "engine/app/application.h"

namespace ll {

void LookAtCam::onFirstActivated() { cam = findMainCamera(app()); }

void LookAtCam::fixedUpdate() {
  const SceneObject& camera = cam->object();
  SceneObject& self = object();
  const Quat wanted = lookRotation(self.position() - camera.position(), camera.rotation() * Vec3{0, 1, 0});
  // A share of the remaining turn, not an angle; the clamp stops a high rotSpeed from overshooting
  // the wanted rotation.
  const auto factor = clamp01(rotSpeed * static_cast<float>(Application::kFixedStep));
  self.setRotation(slerp(self.rotation(), wanted, factor));
  self.setRotation(self.rotation() * angleAxis(angle, {1, 0, 0}));
}

void LookAtCam::describe(Members& m) {
  m.field("rotSpeed", rotSpeed);
  m.field("angle", angle);
  m.field("cam", cam);
}

}  // namespace ll
