#pragma once
// A coin passing between two persons, played on a tap: both persons come in, the coin jumps to
// the second person's arm, and both leave. The coin stays on that arm afterwards.

#include "engine/anim/state_animator.h"
#include "engine/component/component.h"

namespace ll {

class GiveCoinAnimController : public Component {
  LL_COMPONENT(GiveCoinAnimController)

 public:
  Ref<StateAnimator> person1Anim;  // the giver; shown and hidden by the run
  Ref<SceneObject> person1Arm;
  Ref<StateAnimator> person2Anim;  // the receiver; shown and hidden by the run
  Ref<SceneObject> person2Arm;
  Ref<StateAnimator> coinAnim;  // its object is the coin that changes arms

  bool playing = false;

  // Starts a run; a tap while one runs is dropped.
  void Click();
  // Public, though nothing starts it: puts the coin back on the first person's arm, waits a frame.
  TimedRoutine Close();

  void describe(Members& m) override;

 private:
  TimedRoutine Play();
};

}  // namespace ll
