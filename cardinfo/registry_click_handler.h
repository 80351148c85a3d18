#pragma once
// The registry pages' twin of CardClickHandler, with an event of its own for page areas.

#include "engine/component/component.h"
#include "engine/core/event.h"

namespace ll {

class SceneObject;

class RegistryClickHandler : public Component {
  LL_COMPONENT(RegistryClickHandler)

 public:
  static inline Event<Ref<SceneObject>> AreaClick;

  // Raises AreaClick with the tapped area's node; with no subscriber it does nothing.
  void BtnClick(Ref<SceneObject> pos) { AreaClick.invoke(pos); }

  static void resetStaticState() { AreaClick.clear(); }
  static void describeStatics(Members& m) {
    m.property("AreaClick", [] { return Value(static_cast<double>(AreaClick.size())); });
  }
  void describe(Members& m) override { m.operation("BtnClick", this, &RegistryClickHandler::BtnClick); }
};

}  // namespace ll
