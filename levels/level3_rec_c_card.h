#pragma once
// Shows the contract card once the recorder's contract message has closed (a clip event calls
// OnRecClosed), so the recorded contract can be seen where it now lies.

#include "engine/component/component.h"

namespace ll {

class Level3RecCCard : public Component {
  LL_COMPONENT(Level3RecCCard)

 public:
  Ref<SceneObject> cCard;

  void OnRecClosed();

  void describe(Members& m) override;
};

}  // namespace ll
