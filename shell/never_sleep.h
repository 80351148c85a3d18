#pragma once
// Keeps the screen from dimming or locking for the rest of the run (the timeout is never restored).

#include "engine/component/component.h"

namespace ll {

class NeverSleep : public Component {
  LL_COMPONENT(NeverSleep)

 public:
  void onFirstActivated() override;
};

}  // namespace ll
