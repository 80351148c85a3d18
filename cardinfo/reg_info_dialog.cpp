/*
 * Runs the registry page dialog as a small state machine over isOpened and process. A tap reaches
 * OnClick, which either pops the dialog out of the area or flies it back and, for a different tag,
 * opens it again from the new area. process is up for the length of a flight and makes OnClick and
 * Close return early; Reset ignores it and puts the dialog home at once. UpdateInfo takes the text
 * from the tag of currentClickedObj, so that must be set first.
 */
#include "cardinfo/reg_info_dialog.h"

#include "cardinfo/dialog_flight.h"
#include "cardinfo/registry_click_handler.h"
#include "engine/app/application.h"
#include "engine/localization/localization_table.h"
#include "tracking/anchor_card.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"

namespace ll {

namespace {
constexpr float kOpeningJumpHeight = 0.1f;
}

void RegInfoDialog::onFirstActivated() {
  RegistryClickHandler::AreaClick(app()).subscribe(this, [this](Ref<SceneObject> area) { OnClick(area); });
  // Scale and parent are recorded before any flight changes them; each landing and reset restores
  // these values.
  defaultCanvasSize = object().localScale();
  defaultParent = object().parentRef();
  RegsTracker::RegLost(app()).subscribe(this, [this](Ref<SmoothAR> page) { Reset(page); });
  CardsTracker::CardFound(app()).subscribe(this, [this](Ref<SmoothAR> card) {
    log().info("card found event");
    if (isOpened) {
      // An open dialog flies back; one already closed is just put into its home state.
      Close();
    } else {
      Reset(card);
    }
  });
  // The area is remembered, so the same key is looked up again in the new language.
  app().localization().languageChanged.subscribe(this, [this](const std::string&) { UpdateInfo(); });
}

const std::string* RegInfoDialog::keyFor(const std::string& tag) const {
  struct Row {
    const char* tag;
    const std::string RegInfoDialog::*key;
  };
  // Each row points to a member, not to a string, so one static table serves every instance:
  // TableNum yields the address of this dialog's own tableNumber, with whatever key it holds at
  // the time.
  static constexpr Row kColumns[] = {
      {"PageNumPrevPage", &RegInfoDialog::pageNumPrevPage},
      {"ControlSumPrevPage", &RegInfoDialog::controlSumPrevPage},
      {"TableNum", &RegInfoDialog::tableNumber},
      {"ControlSumThisPage", &RegInfoDialog::controlSumThisPage},
      {"TransactionNum", &RegInfoDialog::transactionNumber},
      {"SpenderReceiver", &RegInfoDialog::spenderReceiper},
      {"InputsUsed", &RegInfoDialog::inputsUsed},
      {"CoinsTransferred", &RegInfoDialog::coinsTransferred},
      {"ControlNum", &RegInfoDialog::controlNumber},
      {"ContractNum", &RegInfoDialog::contractNumber},
      {"ContractSpender", &RegInfoDialog::spenderContract},
      {"ContractClause", &RegInfoDialog::contractClause},
      {"ContractControlNum", &RegInfoDialog::controlNumberContract},
  };
  for (const Row& row : kColumns) {
    if (tag == row.tag) return &(this->*row.key);
  }
  return nullptr;
}

void RegInfoDialog::UpdateInfo() {
  std::string text;  // a tag outside the table shows nothing
  if (SceneObject* area = currentClickedObj.get()) {
    if (const std::string* key = keyFor(area->tag())) text = app().localization().localize(*key);
  }
  txtInfo->text = text;
  txtInfo2->text = text;
}

void RegInfoDialog::flyBack(std::function<void()> then) {
  DialogParts parts{object(), *bgForScale, *trail, *defaultParent};
  seq = flyIntoArea(app().tweens(), parts, *currentClickedObj, duration, [this, then] {
    // The node still hangs under the area here, so it goes home before the flags report the dialog
    // closed.
    settleHome({object(), *bgForScale, *trail, *defaultParent}, defaultCanvasSize);
    isOpened = false;
    process = false;
    // Runs last because it may call OnClick, which would drop the tap while process is up and
    // would fly back again while isOpened is set.
    if (then) then();
  });
}

void RegInfoDialog::OnClick(Ref<SceneObject> clickedObj) {
  if (CardsTracker::IsCardActive(app()) || AnchorCard::IsGhostCardActive(app()) || process) return;
  animate([&] {
    if (isOpened) {
      // The area is captured by value, since this runs at the landing, long after OnClick has
      // returned.
      flyBack([this, clickedObj] {
        // Tags are compared, not nodes. With TableNum open, a tap on another TableNum area only
        // closes the dialog, while a tap on ContractNum closes it and then opens it there.
        if (clickedObj && currentClickedObj->tag() != clickedObj->tag()) OnClick(clickedObj);
      });
      return;
    }
    currentClickedObj = clickedObj;
    UpdateInfo();
    DialogParts parts{object(), *bgForScale, *trail, *defaultParent};
    seq = popOutOfArea(app().tweens(), parts, *clickedObj, true, scale, pos, kOpeningJumpHeight, duration,
                       [this] { process = false; });
    // Reached only if the flight started; after an exception the dialog still counts as closed.
    isOpened = true;
  });
}

void RegInfoDialog::Close() {
  if (!isOpened || !currentClickedObj || process) return;
  animate([&] { flyBack(nullptr); });
}

void RegInfoDialog::animate(const std::function<void()>& start) {
  // Raised before the start, so that a tap arriving during the flight is dropped.
  process = true;
  try {
    start();
  } catch (...) {
    // A flight that could not start (a part the scene left unset) leaves nothing animating: the
    // next tap is taken again instead of being dropped for good. What failed is the guard's to log.
    process = false;
    // Passed on after the flag is lowered, so the caller still learns of the failure.
    throw;
  }
}

void RegInfoDialog::Reset(Ref<SmoothAR>) {
  // The flags first, so that a part the scene left unset cannot leave the dialog animating.
  isOpened = false;
  process = false;
  // Killed before the node is placed, or the running tweens would go on moving it away from home.
  seq.kill();
  resetHome({object(), *bgForScale, *trail, *defaultParent}, defaultCanvasSize, pos);
}

void RegInfoDialog::describe(Members& m) {
  m.field("bgForScale", bgForScale);
  m.field("scale", scale);
  m.field("pos", pos);
  m.field("duration", duration);
  m.field("trail", trail);
  m.field("txtInfo", txtInfo);
  m.field("txtInfo2", txtInfo2);
  m.field("pageNumPrevPage", pageNumPrevPage);
  m.field("controlSumPrevPage", controlSumPrevPage);
  m.field("tableNumber", tableNumber);
  m.field("controlSumThisPage", controlSumThisPage);
  m.field("transactionNumber", transactionNumber);
  m.field("spenderReceiper", spenderReceiper);
  m.field("inputsUsed", inputsUsed);
  m.field("coinsTransferred", coinsTransferred);
  m.field("controlNumber", controlNumber);
  m.field("contractNumber", contractNumber);
  m.field("spenderContract", spenderContract);
  m.field("contractClause", contractClause);
  m.field("controlNumberContract", controlNumberContract);
  m.field("isOpened", isOpened);
  m.field("process", process);
  m.field("defaultCanvasSize", defaultCanvasSize);
  m.field("defaultParent", defaultParent);
  m.field("currentClickedObj", currentClickedObj);
  // Shown as whether a flight is active, since the sequence itself is only a handle.
  m.property("seq", [this] { return Value(seq.isActive()); });
  m.operation("OnClick", this, &RegInfoDialog::OnClick);
  m.operation("Close", this, &RegInfoDialog::Close);
}

}  // namespace ll
