#pragma once
// The registry pages' twin of CardClickHandler, with an event of its own for page areas.

#include "engine/app/application.h"
#include "engine/component/component.h"
#include "engine/core/event.h"

namespace ll {

class SceneObject;

class RegistryClickHandler : public Component {
  LL_COMPONENT(RegistryClickHandler)

 public:
  struct Shared {
    Event<Ref<SceneObject>> areaClick;
  };
  static Event<Ref<SceneObject>>& AreaClick(Application& app) { return app.context().get<Shared>().areaClick; }

  // Raises AreaClick with the tapped area's node; with no subscriber it does nothing.
  void BtnClick(Ref<SceneObject> pos) { AreaClick(app()).invoke(pos); }

  static void describeStatics(Application& app, Members& m) {
    Event<Ref<SceneObject>>& areaClick = AreaClick(app);
    m.property("AreaClick", [&areaClick] { return Value(static_cast<double>(areaClick.size())); });
  }
  void describe(Members& m) override { m.operation("BtnClick", this, &RegistryClickHandler::BtnClick); }
};

}  // namespace ll
