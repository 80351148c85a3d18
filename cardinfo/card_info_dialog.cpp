/*
 * Shows the text for the card area that was tapped, by flying one shared dialog out of that area
 * and back into it. Taps, lost cards, found pages and language changes arrive as events subscribed
 * at first activation. A tap picks a localization key by the area's tag, fills both text fields
 * and starts a flight through animate. Two flags carry the state between calls: isOpened says
 * which way the next flight goes, and process bars new flights and goes with switched-off
 * usingCards buttons until the running one lands. Reset cuts through all of this and puts the
 * dialog home at once.
 */
#include "cardinfo/card_info_dialog.h"

#include "cardinfo/card_click_handler.h"
#include "cardinfo/dialog_flight.h"
#include "engine/app/application.h"
#include "engine/localization/localization_table.h"
#include "tracking/anchor_card.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"

namespace ll {

namespace {
constexpr float kOpeningJumpHeight = 0.05f;
}

void CardInfoDialog::onFirstActivated() {
  CardClickHandler::AreaClick(app()).subscribe(this, [this](Ref<SceneObject> area) { OnClick(area); });
  // The size and parent held at this moment are the dialog's home, and settleHome and resetHome
  // are given them on each return.
  defaultCanvasSize = object().localScale();
  defaultParent = object().parentRef();
  CardsTracker::CardLost(app()).subscribe(this, [this](Ref<SmoothAR> card) { Reset(card); });
  RegsTracker::RegFound(app()).subscribe(this, [this](Ref<SmoothAR> page) {
    if (isOpened) {
      Close();
    } else {
      Reset(page);
    }
  });
  app().localization().languageChanged.subscribe(this, [this](const std::string&) { UpdateInfo(); });
}

// Returns a pointer into this dialog's own fields, or null for an unknown tag. Several tags may
// share a field: "Receiver1Name" and "Receiver2Name" both give receiver.
const std::string* CardInfoDialog::keyFor(const std::string& tag) const {
  struct Row {
    const char* tag;
    const std::string CardInfoDialog::*key;
  };
  static constexpr Row kAreas[] = {
      {"SpenderName", &CardInfoDialog::spender},
      {"CreateCoinName", &CardInfoDialog::createCoin},
      {"SpenderSignature", &CardInfoDialog::spenderSignature},
      {"Receiver1Name", &CardInfoDialog::receiver},
      {"Receiver2Name", &CardInfoDialog::receiver},
      {"Coins1", &CardInfoDialog::coins},
      {"Coins2", &CardInfoDialog::coins},
      {"UsingHistory", &CardInfoDialog::usingHistory},
      {"UsingTransaction1", &CardInfoDialog::usingTransaction},
      {"UsingTransaction2", &CardInfoDialog::usingTransaction},
      {"UsingContract", &CardInfoDialog::usingContract},
      {"TransactionNumber", &CardInfoDialog::transactionNumber},
      {"ContractNumber", &CardInfoDialog::contractNumber},
      {"ContractAndTransactionNumber", &CardInfoDialog::transactionWithContractNumber},
      {"QuillmarkOwner", &CardInfoDialog::quillmarkOwner},
      {"OwnerSignature", &CardInfoDialog::ownerSignature},
      {"ContractTerms", &CardInfoDialog::contractTerms},
      {"ControlNumber", &CardInfoDialog::controlNumber},
      {"ContractControlNumber", &CardInfoDialog::controlNumber},
  };
  for (const Row& row : kAreas) {
    if (tag == row.tag) return &(this->*row.key);
  }
  return nullptr;
}

// Runs on a tap and on a language change, so an open dialog is translated in place. Before the
// first tap there is no area, and s is written out unchanged.
void CardInfoDialog::UpdateInfo() {
  if (SceneObject* area = currentClickedObj.get()) {
    // A tag outside the table keeps the text shown last.
    if (const std::string* key = keyFor(area->tag())) s = app().localization().localize(*key);
  }
  txtInfo->text = s;
  txtInfo2->text = s;
}

// Needs currentClickedObj to be set, since the flight ends in that area. isOpened stays true until
// the landing.
void CardInfoDialog::flyBack(std::function<void()> then) {
  DialogParts parts{object(), *bgForScale, *trail, *defaultParent};
  seq = flyIntoArea(app().tweens(), parts, *currentClickedObj, duration, [this, then] {
    settleHome({object(), *bgForScale, *trail, *defaultParent}, defaultCanvasSize);
    isOpened = false;
    process = false;
    EnableUsing();
    // Must come last: then may call OnClick, which returns early while process is set, and whose
    // new flight switches the buttons off again. Close passes null here.
    if (then) then();
  });
}

void CardInfoDialog::OnClick(Ref<SceneObject> clickedObj) {
  if (RegsTracker::IsRegActive(app()) || AnchorCard::IsGhostCardActive(app()) || process) return;
  animate([&] {
    if (isOpened) {
      // With "Coins1" open, a tap on "Coins2" closes the dialog and reopens it there, though both
      // show the same text; a second tap on "Coins1" just closes it.
      flyBack([this, clickedObj] {
        // Another tag opens the dialog for the new area; the same tag only closes it.
        if (clickedObj && currentClickedObj->tag() != clickedObj->tag()) OnClick(clickedObj);
      });
      return;
    }
    currentClickedObj = clickedObj;
    UpdateInfo();
    DialogParts parts{object(), *bgForScale, *trail, *defaultParent};
    seq = popOutOfArea(app().tweens(), parts, *clickedObj, false, scale, pos, kOpeningJumpHeight, duration, [this] {
      process = false;
      EnableUsing();
    });
    // Set only after popOutOfArea has returned, so a flight that throws on starting leaves the
    // dialog counted as closed.
    isOpened = true;
  });
}

void CardInfoDialog::Close() {
  if (!isOpened || !currentClickedObj || process) return;
  animate([&] { flyBack(nullptr); });
}

void CardInfoDialog::animate(const std::function<void()>& start) {
  process = true;
  try {
    DisableUsing();
    start();
  } catch (...) {
    // A flight that could not start (a part the scene left unset) leaves nothing animating: the
    // next tap is taken again instead of being dropped for good. What failed is the guard's to log.
    process = false;
    try {
      EnableUsing();
    } catch (...) {
      // The first failure is the one reported.
    }
    // The inner handler has ended by now, so this rethrows the exception from start or
    // DisableUsing, not one from EnableUsing.
    throw;
  }
}

void CardInfoDialog::Reset(Ref<SmoothAR>) {
  // The flags first, so that a part the scene left unset cannot leave the dialog animating.
  isOpened = false;
  process = false;
  // The flight is stopped before the parts are put home, or it could go on moving them afterwards.
  seq.kill();
  CloseBtnEnable();
  resetHome({object(), *bgForScale, *trail, *defaultParent}, defaultCanvasSize, pos);
  EnableUsing();
}

void CardInfoDialog::EnableUsing() {
  for (auto& button : usingCards) button->interactable = true;
}

void CardInfoDialog::DisableUsing() {
  for (auto& button : usingCards) button->interactable = false;
}

// The button is looked up on bgForScale at each call, so that object must carry a Button
// component.
void CardInfoDialog::CloseBtnEnable() { bgForScale->getComponent<Button>()->interactable = true; }

void CardInfoDialog::CloseBtnDisable() { bgForScale->getComponent<Button>()->interactable = false; }

void CardInfoDialog::describe(Members& m) {
  m.field("bgForScale", bgForScale);
  m.field("scale", scale);
  m.field("pos", pos);
  m.field("duration", duration);
  m.field("trail", trail);
  m.field("txtInfo", txtInfo);
  m.field("txtInfo2", txtInfo2);
  // From here to controlNumber are the keys that keyFor chooses from. An area with a text of its
  // own needs a field, a line here and a row in kAreas; one that shares a text needs the row
  // alone.
  m.field("spender", spender);
  m.field("createCoin", createCoin);
  m.field("spenderSignature", spenderSignature);
  m.field("receiver", receiver);
  m.field("coins", coins);
  m.field("usingHistory", usingHistory);
  m.field("usingTransaction", usingTransaction);
  m.field("usingContract", usingContract);
  m.field("transactionNumber", transactionNumber);
  m.field("contractNumber", contractNumber);
  m.field("transactionWithContractNumber", transactionWithContractNumber);
  m.field("quillmarkOwner", quillmarkOwner);
  m.field("ownerSignature", ownerSignature);
  m.field("contractTerms", contractTerms);
  m.field("controlNumber", controlNumber);
  m.field("usingCards", usingCards);
  m.field("isOpened", isOpened);
  m.field("process", process);
  m.property("Process", [this] { return Value(process); });
  m.field("defaultParent", defaultParent);
  m.field("defaultCanvasSize", defaultCanvasSize);
  m.field("currentClickedObj", currentClickedObj);
  m.property("seq", [this] { return Value(seq.isActive()); });
  m.field("s", s);
  m.operation("OnClick", this, &CardInfoDialog::OnClick);
  m.operation("Close", this, &CardInfoDialog::Close);
  m.operation("CloseBtnEnable", this, &CardInfoDialog::CloseBtnEnable);
  m.operation("CloseBtnDisable", this, &CardInfoDialog::CloseBtnDisable);
}

}  // namespace ll
