#include "tracking/anchor_card.h"

#include "engine/anim/state_animator.h"
#include "engine/app/application.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"

namespace ll {

void AnchorCard::resetStaticState() {
  ghost = nullptr;
  origCard = nullptr;
  origCardUI = nullptr;
}

void AnchorCard::describeStatics(Members& m) {
  m.property("IsGhostCardActive", [] { return Value(IsGhostCardActive()); });
  m.property("ghost", [] { return Value(ghost); });
  m.property("origCard", [] { return Value(origCard); });
  m.property("origCardUI", [] { return Value(origCardUI); });
}

void AnchorCard::onFirstActivated() {
  CardsTracker::CardLost.subscribe(this, [this](Ref<SmoothAR> card) { OnCardLost(card); });
  CardsTracker::CardFound.subscribe(this, [this](Ref<SmoothAR> card) { OnCardFound(card); });
  RegsTracker::RegLost.subscribe(this, [this](Ref<SmoothAR>) { DestroyGhost(); });
}

void AnchorCard::OnCardFound(Ref<SmoothAR> card) {
  origCard = card->ARContent();
  DestroyGhost();
  // Earlier waits go on: each destroys the ghost before making its own, so the last card wins.
  startRoutine(CreateGhostWhenPageShows());
}

void AnchorCard::OnCardLost(Ref<SmoothAR>) { stopAllRoutines(); }

TimedRoutine AnchorCard::CreateGhostWhenPageShows() {
  while (!RegsTracker::IsRegActive()) co_await waitSeconds(0.1);
  co_await waitSeconds(1);
  CreateGhost();
}

void AnchorCard::CreateGhost() {
  try {
    makeGhost();
  } catch (const std::exception&) {
    log().info("Ghost create Error");
    DestroyGhost();
  }
}

void AnchorCard::makeGhost() {
  Ref<SmoothAR> page = RegsTracker::ActiveReg();
  if (!page) {
    DestroyGhost();
    return;
  }
  DestroyGhost();
  SceneObject& original = origCard.require();
  SceneObject& copy = app().copyObject(original, original.parent());
  ghost = copy;

  // The copy keeps still: the object of its first active animator is switched off.
  std::vector<StateAnimator*> animators;
  copy.getComponentsInChildren(animators, false);
  if (animators.empty()) throw std::runtime_error("the card content has no active StateAnimator");
  animators.front()->object().setActive(false);

  copy.setParent(&page->ARContent().require());
  copy.setLocalEulerAngles({0, copy.localEulerAngles().y, 0});
  copy.setActive(true);
  if (original.childCount() == 0) throw std::runtime_error("the card content has no UI child to hide");
  origCardUI = original.child(0);
  origCardUI->setActive(false);
  log().info("Ghost created");
}

void AnchorCard::DestroyGhost() {
  SceneObject* existing = ghost.get();
  if (!existing) return;
  app().destroy(*existing);
  ghost = nullptr;
  if (SceneObject* ui = origCardUI.get()) ui->setActive(true);
}

}  // namespace ll
