/*
 * Answers a tap on a card field by flying one or two labels from the tapped area into boxes chosen
 * by the area's tag. MoveAreaContent picks the texts and destinations; a Move overload then places
 * the labels, restarts the trail and builds the tweens. The labels, the trail and seq are shared
 * by all flights, so a new flight first hides both labels and kills the previous sequence before
 * storing its own.
 */
#include "cardinfo/move_contrent.h"

#include "cardinfo/card_click_handler.h"
#include "engine/app/application.h"
#include "engine/localization/localization_table.h"
#include "tracking/anchor_card.h"
#include "tracking/cards_tracker.h"

namespace ll {

namespace {

constexpr double kFlightSeconds = 2;
constexpr float kJumpHeight = 100;  // in the destination box's local units
constexpr Vec3 kOneTextTrailOffset{0, 0, 20};
constexpr Vec3 kTwoTextsTrailOffset{184, 0, 0};

// A field whose tap sends one text: a localization key, or a placeholder shown as it stands.
struct OneTextMove {
  const char* tag;
  const char* text;
  bool localized;
  Ref<SceneObject> MoveContrent::*to;
};

// Several tags may share a box: Receiver1Name and Receiver2Name both end in receiver. The contract
// terms have no row because a row holds one text and one box.
constexpr OneTextMove kMoves[] = {
    {"SpenderName", "Moved.Spender", true, &MoveContrent::spender},
    {"CreateCoinName", "Moved.CreateCoin", true, &MoveContrent::spender},
    {"Receiver1Name", "Moved.Receiver", true, &MoveContrent::receiver},
    {"Receiver2Name", "Moved.Receiver", true, &MoveContrent::receiver},
    {"Coins1", "Moved.CoinsX", true, &MoveContrent::coinsReceiver1},
    {"Coins2", "Moved.CoinsY", true, &MoveContrent::coinsReceiver2},
    {"TransactionNumber", "T-XX", false, &MoveContrent::transactionNum},
    {"ContractAndTransactionNumber", "C-XX\nT-XX", false, &MoveContrent::transactionNum},
    {"UsingHistory", "T-XX", false, &MoveContrent::inpuns},
    {"ContractNumber", "C-XX", false, &MoveContrent::contractNumber},
    {"ControlNumber", "XX", false, &MoveContrent::controlNum},
    {"ContractControlNumber", "XX", false, &MoveContrent::contractControlNumber},
    {"QuillmarkOwner", "Moved.Owner", true, &MoveContrent::contractQuillmarkOwner},
};

constexpr const char* kContractTerms = "ContractTerms";

// The text sits on the tapped area, aligned with it, then belongs to its box where it was.
void leaveArea(SceneObject& text, SceneObject& from, SceneObject& to) {
  text.setParent(&from);
  text.setLocalPosition({0, 0, 0});
  text.setLocalRotation(Quat::identity());
  text.setActive(true);
  // The label keeps its place in the scene, so its local position is now the offset from the box
  // to the area, which the flight brings down to zero.
  text.setParent(&to);
  // Set after the change of parent, so the final size is in the box's units and does not depend on
  // the tapped area's scale.
  text.setLocalScale({1, 1, 1});
}

void joinFlight(TweenRunner& tweens, Sequence& seq, SceneObject& text) {
  seq.join(tweens.rotateLocal(text, {0, 0, 0}, kFlightSeconds));
  seq.join(tweens.jumpLocal(text, {0, 0, 0}, kJumpHeight, 1, kFlightSeconds, false));
}

}  // namespace

void MoveContrent::onFirstActivated() {
  CardClickHandler::AreaClick(app()).subscribe(this, [this](Ref<SceneObject> area) { MoveAreaContent(area); });
  CardsTracker::CardLost(app()).subscribe(this, [this](Ref<SmoothAR> card) { Reset(card); });
}

// onDisabled leaves the trail alone, so one still running from before is ended here.
void MoveContrent::onEnabled() { trail->StopTrail(); }

void MoveContrent::onDisabled() {
  hideTexts();
  seq.kill();
}

void MoveContrent::Reset(Ref<SmoothAR>) {
  // The texts landed on the page stay while the card's ghost lies there.
  if (AnchorCard::IsGhostCardActive(app())) return;
  hideTexts();
  trail->StopTrail();
  seq.kill();
}

void MoveContrent::hideTexts() {
  if (movedText1) movedText1->object().setActive(false);
  if (movedText2) movedText2->object().setActive(false);
}

void MoveContrent::MoveAreaContent(Ref<SceneObject> area) {
  // The click event belongs to the application and the subscription is made once, so a tap can
  // arrive while this object is inactive.
  if (!object().activeInHierarchy()) return;
  const std::string& tag = area->tag();
  LocalizationTable& table = app().localization();
  if (tag == kContractTerms) {
    Move(table.localize("Moved.ContractSpender"), table.localize("Moved.ContractReceiver"), *area,
         *contractSpender, *contractReceiver);
    return;
  }
  // A tag found in no row starts nothing, and the texts of the last flight stay where they are.
  for (const OneTextMove& row : kMoves) {
    if (tag != row.tag) continue;
    // Coins2 looks up Moved.CoinsY and flies to coinsReceiver2; ControlNumber sends the literal XX
    // to controlNum.
    Move(row.localized ? table.localize(row.text) : std::string(row.text), *area, *(this->*row.to));
    return;
  }
}

void MoveContrent::Move(const std::string& s, SceneObject& from, SceneObject& to) {
  SceneObject& text = movedText1->object();
  text.setActive(false);
  // The last flight may have used both labels, so the second is hidden even though this one needs
  // only the first, which leaveArea shows again.
  movedText2->object().setActive(false);
  movedText1->text = s;
  leaveArea(text, from, to);
  restartTrail(to, kOneTextTrailOffset);

  // Killed before seq is overwritten; afterwards the former flight could no longer be reached
  // through it and would compete for the same label.
  seq.kill();
  TweenRunner& tweens = app().tweens();
  seq = tweens.sequence();
  joinFlight(tweens, seq, text);
}

void MoveContrent::Move(const std::string& s1, const std::string& s2, SceneObject& from, SceneObject& to1,
                        SceneObject& to2) {
  SceneObject& text1 = movedText1->object();
  SceneObject& text2 = movedText2->object();
  text1.setActive(false);
  text2.setActive(false);
  movedText1->text = s1;
  movedText2->text = s2;
  leaveArea(text1, from, to1);
  leaveArea(text2, from, to2);
  restartTrail(to1, kTwoTextsTrailOffset);  // the second text flies without one

  seq.kill();
  TweenRunner& tweens = app().tweens();
  seq = tweens.sequence();
  // Both labels join one sequence, so they fly together and a single kill stops both.
  joinFlight(tweens, seq, text1);
  joinFlight(tweens, seq, text2);
}

void MoveContrent::restartTrail(SceneObject& box, Vec3 offset) {
  trail->StopTrail();
  trail->Offset = offset;
  // Under the same parent as the text, so that the trail's local points are the text's path.
  SceneObject& line = trail->object();
  line.setParent(&box);
  line.setLocalPosition({0, 0, 0});
  line.setLocalRotation(Quat::identity());
  trail->FollowedObj = movedText1->objectRef();
  trail->StartTrail();
}

void MoveContrent::describe(Members& m) {
  m.field("movedText1", movedText1);
  m.field("movedText2", movedText2);
  m.field("trail", trail);
  m.field("transactionNum", transactionNum);
  m.field("spender", spender);
  m.field("receiver", receiver);
  m.field("inpuns", inpuns);
  m.field("coinsReceiver1", coinsReceiver1);
  m.field("coinsReceiver2", coinsReceiver2);
  m.field("controlNum", controlNum);
  m.field("contractNumber", contractNumber);
  m.field("contractQuillmarkOwner", contractQuillmarkOwner);
  m.field("contractSpender", contractSpender);
  m.field("contractReceiver", contractReceiver);
  m.field("contractControlNumber", contractControlNumber);
  m.property("seq", [this] { return Value(seq.isActive()); });
}

}  // namespace ll
