#pragma once
// A camera in the scene. The main camera is the one the tracking kit sees through; the sim kit
// keeps it at the origin looking along +Z, and poses of tracked items are relative to it.

#include "engine/component/component.h"

namespace ll {

class Camera : public Component {
  LL_COMPONENT(Camera)

 public:
  bool isMain = true;
  float fieldOfView = 60;  // vertical, degrees

  void describe(Members& m) override {
    m.field("isMain", isMain);
    m.field("fieldOfView", fieldOfView);
  }
};

// The first main camera of the scene, or nullptr.
class Application;
Camera* findMainCamera(const Application& app);

}  // namespace ll
