/*
 * Card and page events drive one shared ghost. A found card is recorded and starts a timed wait
 * for a page, after which its content is copied onto that page; a lost card cancels the waits but
 * leaves a finished ghost, which goes when a page is lost or another card is found.
 */
#include "tracking/anchor_card.h"

#include "engine/anim/state_animator.h"
#include "engine/app/application.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"

namespace ll {

void AnchorCard::describeStatics(Application& app, Members& m) {
  Shared& s = shared(app);
  m.property("IsGhostCardActive", [&s] { return Value(static_cast<bool>(s.ghost)); });
  m.property("ghost", [&s] { return Value(s.ghost); });
  m.property("origCard", [&s] { return Value(s.origCard); });
  m.property("origCardUI", [&s] { return Value(s.origCardUI); });
}

void AnchorCard::onFirstActivated() {
  CardsTracker::CardLost(app()).subscribe(this, [this](Ref<SmoothAR> card) { OnCardLost(card); });
  CardsTracker::CardFound(app()).subscribe(this, [this](Ref<SmoothAR> card) { OnCardFound(card); });
  RegsTracker::RegLost(app()).subscribe(this, [this](Ref<SmoothAR>) { DestroyGhost(); });
}

void AnchorCard::OnCardFound(Ref<SmoothAR> card) {
  shared(app()).origCard = card->ARContent();
  DestroyGhost();
  // Earlier waits go on: each destroys the ghost before making its own, so the last card wins.
  startRoutine(CreateGhostWhenPageShows());
}

void AnchorCard::OnCardLost(Ref<SmoothAR>) { stopAllRoutines(); }

TimedRoutine AnchorCard::CreateGhostWhenPageShows() {
  while (!RegsTracker::IsRegActive(app())) co_await waitSeconds(0.1);
  // The page may vanish during this second; CreateGhost looks it up again and then makes no ghost
  // and logs nothing.
  co_await waitSeconds(1);
  CreateGhost();
}

void AnchorCard::CreateGhost() {
  try {
    makeGhost();
  } catch (const std::exception&) {
    log().info("Ghost create Error");
    // The copy may already be stored as the ghost when a later step throws, so the half-made one
    // is removed here.
    DestroyGhost();
  }
}

void AnchorCard::makeGhost() {
  Shared& s = shared(app());
  Ref<SmoothAR> page = RegsTracker::ActiveReg(app());
  if (!page) {
    DestroyGhost();
    return;
  }
  // Must precede the copying: it shows the card's hidden UI again, so the new copy does not
  // inherit a switched-off one.
  DestroyGhost();
  SceneObject& original = s.origCard.require();
  SceneObject& copy = app().copyObject(original, original.parent());
  s.ghost = copy;

  // The copy keeps still: the object of its first active animator is switched off.
  std::vector<StateAnimator*> animators;
  copy.getComponentsInChildren(animators, false);
  if (animators.empty()) throw std::runtime_error("the card content has no active StateAnimator");
  animators.front()->object().setActive(false);

  copy.setParent(&page->ARContent().require());
  // Keeps only the turn about the page's Y axis: local angles (10, 30, 5) become (0, 30, 0). They
  // are relative to the new parent, so this follows setParent.
  copy.setLocalEulerAngles({0, copy.localEulerAngles().y, 0});
  copy.setActive(true);
  if (original.childCount() == 0) throw std::runtime_error("the card content has no UI child to hide");
  s.origCardUI = original.child(0);
  s.origCardUI->setActive(false);
  log().info("Ghost created");
}

void AnchorCard::DestroyGhost() {
  Shared& s = shared(app());
  SceneObject* existing = s.ghost.get();
  if (!existing) return;
  app().destroy(*existing);
  // Cleared at once, so the ghost counts as gone whenever the destruction itself is carried out.
  s.ghost = nullptr;
  if (SceneObject* ui = s.origCardUI.get()) ui->setActive(true);
}

}  // namespace ll
