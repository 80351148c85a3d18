#pragma once
// A coin passing from hand to hand: each time the component is enabled the coin is put into the
// left hand, both hands play their give and take, the coin jumps into the right hand, and after a
// rest there the coin and both hands are hidden. Disabling it stops the run where it is.

#include "engine/anim/state_animator.h"
#include "engine/component/component.h"

namespace ll {

class GiveCoinAnim : public Component {
  LL_COMPONENT(GiveCoinAnim)

 public:
  Ref<SceneObject> coin;
  Ref<SceneObject> lHandCoinPlace;
  Ref<SceneObject> rHandCoinPlace;
  Ref<StateAnimator> lHandAnim;  // giving; shown and hidden with the coin
  Ref<StateAnimator> rHandAnim;  // taking; shown and hidden with the coin

  void onEnabled() override;
  void onDisabled() override;
  void describe(Members& m) override;

 private:
  // Coin, left hand, right hand, in that order.
  void SetAllState(bool state);
  TimedRoutine _Start();
};

}  // namespace ll
