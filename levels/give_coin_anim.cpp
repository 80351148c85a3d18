/*
 * Drives the hand-over as one routine, started on enabling and stopped on disabling; its waits add
 * up to 1 + 2.5 + 4.3 = 7.8 s before everything is hidden.
 */
#include "levels/give_coin_anim.h"

#include "engine/app/application.h"
#include "engine/tween/tween_runner.h"

namespace ll {

namespace {
constexpr float kJumpPower = 1;  // in the right hand's local units
constexpr double kJumpSeconds = 2;
}  // namespace

void GiveCoinAnim::onEnabled() { startRoutine(_Start()); }

void GiveCoinAnim::onDisabled() { stopAllRoutines(); }

void GiveCoinAnim::SetAllState(bool state) {
  coin->setActive(state);
  lHandAnim->object().setActive(state);
  rHandAnim->object().setActive(state);
}

TimedRoutine GiveCoinAnim::_Start() {
  // An earlier run may have left the coin under the right hand, so it is put back before anything
  // is shown.
  coin->setParent(&*lHandCoinPlace);
  coin->setLocalPosition({0, 0, 0});
  co_await waitSeconds(1);

  SetAllState(true);
  lHandAnim->Play("give");
  rHandAnim->Play("take");
  co_await waitSeconds(2.5);

  // Parent first, then jump: the target {0, 0, 0} is local, so it means the right hand's place
  // only once the coin hangs there.
  coin->setParent(&*rHandCoinPlace);
  app().tweens().jumpLocal(*coin, {0, 0, 0}, kJumpPower, 1, kJumpSeconds, false);
  co_await waitSeconds(4.3);  // the jump takes 2 s; the coin then rests in the right hand

  SetAllState(false);
}

void GiveCoinAnim::describe(Members& m) {
  m.field("coin", coin);
  m.field("lHandCoinPlace", lHandCoinPlace);
  m.field("rHandCoinPlace", rHandCoinPlace);
  m.field("lHandAnim", lHandAnim);
  m.field("rHandAnim", rHandAnim);
}

}  // namespace ll
