#pragma once
// Sits on every tappable area of a card. One event for all card areas of the process tells every
// listener (the card dialog, the used-card pictures, the flying texts) which area was tapped.

#include "engine/component/component.h"
#include "engine/core/event.h"

namespace ll {

class SceneObject;

class CardClickHandler : public Component {
  LL_COMPONENT(CardClickHandler)

 public:
  static inline Event<Ref<SceneObject>> AreaClick;

  // Raises AreaClick with the tapped area's node; with no subscriber it does nothing.
  void BtnClick(Ref<SceneObject> pos) { AreaClick.invoke(pos); }

  static void resetStaticState() { AreaClick.clear(); }
  static void describeStatics(Members& m) {
    m.property("AreaClick", [] { return Value(static_cast<double>(AreaClick.size())); });
  }
  void describe(Members& m) override { m.operation("BtnClick", this, &CardClickHandler::BtnClick); }
};

}  // namespace ll
