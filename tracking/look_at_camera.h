#pragma once
// Turns its object towards a target at the moments its flags choose: the forward axis at the
// target, then tipped -90° about its own X, then its world yaw taken out.

#include "engine/component/component.h"

namespace ll {

class LookAtCamera : public Component {
  LL_COMPONENT(LookAtCamera)

 public:
  Ref<SceneObject> _target;
  bool _inCreate = false;
  bool _inFirstActivation = false;
  bool _inFrame = false;
  bool _inLateFrame = false;
  bool _inEnable = false;
  bool _inDisable = false;
  bool _useTargetUpDirection = false;

  // One turn.
  void Do();

  void onCreated() override {
    if (_inCreate) Do();
  }
  void onFirstActivated() override {
    if (_inFirstActivation) Do();
  }
  void update() override {
    if (_inFrame) Do();
  }
  void lateUpdate() override {
    if (_inLateFrame) Do();
  }
  void onEnabled() override {
    if (_inEnable) Do();
  }
  void onDisabled() override {
    if (_inDisable) Do();
  }
  void describe(Members& m) override;
};

}  // namespace ll
