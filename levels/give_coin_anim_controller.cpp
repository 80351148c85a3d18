#include "levels/give_coin_anim_controller.h"

#include "engine/scene/scene_object.h"

namespace ll {

void GiveCoinAnimController::Click() {
  // Two runs at once would interleave their plays: the first would hide the persons in the middle
  // of the second.
  if (playing) return;
  startRoutine(Play());
}

TimedRoutine GiveCoinAnimController::Play() {
  playing = true;
  // Cleared however the run ends: after its last step, or stopped with the object's deactivation.
  struct RunEnd {
    bool& playing;
    ~RunEnd() { playing = false; }
  } runEnd{playing};

  co_await waitSeconds(1);
  person1Anim->object().setActive(true);
  person2Anim->object().setActive(true);
  person1Anim->Play("Come1");
  person2Anim->Play("Come2");
  co_await waitSeconds(3);

  coinAnim->Play("JumpToArm");
  co_await waitSeconds(1);

  coinAnim->Play("Idle");
  coinAnim->object().setParent(&*person2Arm);
  person1Anim->Play("Escape1");
  co_await waitSeconds(0.3);

  person2Anim->Play("Escape2");
  co_await waitSeconds(3.2);

  person1Anim->object().setActive(false);
  person2Anim->object().setActive(false);
}

TimedRoutine GiveCoinAnimController::Close() {
  coinAnim->object().setParent(&*person1Arm);
  co_await waitSeconds(0);  // shorter than a frame: ends in the next one
}

void GiveCoinAnimController::describe(Members& m) {
  m.field("person1Anim", person1Anim);
  m.field("person1Arm", person1Arm);
  m.field("person2Anim", person2Anim);
  m.field("person2Arm", person2Arm);
  m.field("coinAnim", coinAnim);
  m.field("playing", playing);
  m.operation("Click", this, &GiveCoinAnimController::Click);
}

}  // namespace ll
