#pragma once
// Requests the target frame rate when first activated; SetRate changes it later without storing.

#include "engine/component/component.h"

namespace ll {

class FrameRateSetter : public Component {
  LL_COMPONENT(FrameRateSetter)

 public:
  int targetRate = 30;

  void onFirstActivated() override;
  void SetRate(int rate);
  void describe(Members& m) override;
};

}  // namespace ll
