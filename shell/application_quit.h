#pragma once
// The back key quits the application at once, with no confirmation.

#include "engine/component/component.h"

namespace ll {

class ApplicationQuit : public Component {
  LL_COMPONENT(ApplicationQuit)

 public:
  void update() override;
};

}  // namespace ll
