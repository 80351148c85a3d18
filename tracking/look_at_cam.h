#pragma once
// Turns its object, every fixed step, smoothly to face along the line from the camera to it, then
// tilts it by `angle` about X on top of the smoothed rotation.

#include "engine/component/component.h"
#include "engine/render/camera.h"

namespace ll {

class LookAtCam : public Component {
  LL_COMPONENT(LookAtCam)

 public:
  float rotSpeed = 5;
  float angle = 0;
  Ref<Camera> cam;

  void onFirstActivated() override;
  void fixedUpdate() override;
  void describe(Members& m) override;
};

}  // namespace ll
