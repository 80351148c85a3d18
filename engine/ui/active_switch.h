#pragma once
// Shows and hides nodes below its object by relative path. Animation clips call Show and Hide
// from their events, which is how a state puts its message or its answer buttons on screen.

#include <string>

#include "engine/component/component.h"

namespace ll {

class ActiveSwitch : public Component {
  LL_COMPONENT(ActiveSwitch)

 public:
  // Activates the node at `path` ("Question1" or "Questions/Question1") below this object.
  // An unknown path throws, naming it, so a typo in an animator file shows up in the log.
  void Show(std::string path);
  void Hide(std::string path);

  void describe(Members& m) override {
    m.operation("Show", this, &ActiveSwitch::Show);
    m.operation("Hide", this, &ActiveSwitch::Hide);
  }

 private:
  SceneObject& node(const std::string& path);
};

}  // namespace ll
