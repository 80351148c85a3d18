/*
 * Runs flag-driven taps like those of Level 1 and keeps two more things in step with them: whether
 * the owners are visible and whether their dialogs are blocked. The owners are hidden behind the
 * recorder's message and during the level's end. hideOwnerDialogs() leaves the dialogs blocked
 * until ownerDialogsOn() releases them, so the order of these calls decides the final state. The
 * checklist reaches ClickProceed as four conditions, which the toggles flip through their
 * bindings.
 */
#include "levels/level2_controller.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace ll {

// --- the opening and the end --------------------------------------------------------------------

TimedRoutine Level2Controller::StartRoutine() {
  if (isStartAnimPlayed) {
    // A repeated start plays nothing, but the dialogs are released on this path too.
    ownerDialogsOn();
    co_return;
  }
  co_await waitSeconds(0.1);
  // The flag is not tested again: two starts within 0.1 s both play "Start".
  closeDistributor();
  closeRecorder();
  anim->Play("Start");
  isStartAnimPlayed = true;
  lastAnim = anim;
  ownerDialogsOn();
}

TimedRoutine Level2Controller::EndLevel() {
  // RecorderClick has just closed the recorder's message, which brought the owners back, so they
  // are taken off again for the end animation and its 6 s.
  owners->setActive(false);
  anim->Play("LevelEnd");
  co_await waitSeconds(6);
  ClearAll();
  startRoutine(StartRoutine());
}

void Level2Controller::ClearAll() {
  isDistributorDialogOpened = false;
  isRecorderDialogOpened = false;
  isStartAnimPlayed = false;
  isEndAnimPlayed = false;
  isValidatorDialogOpened = false;
  isValidatorLevel2DialogOpened = false;
  owners->setActive(false);
  // Hiding also blocks the dialogs, so the release has to follow it; in the other order they would
  // stay blocked.
  hideOwnerDialogs();
  ownerDialogsOn();
  qrStage = 0;
  val = false;
  dist = false;
  // The checklist's conditions and toggles are kept: a list ticked before a clear still counts.
  anim->SetBool("IsValidator", false);
  anim->SetBool("EndAnimPlayed", false);
  anim->Play("Reset");
  animDistributor->Play("Reset");
  animRecorder->Play("Reset");
  animValidator->Play("Reset");
}

// --- internal operations ------------------------------------------------------------------------

void Level2Controller::OpenRecorderInfo() {
  // The recorder's message has the board to itself: the owners go and their dialogs stay shut.
  owners->setActive(false);
  ownerDialogsOff();
  animRecorder->Play("RecorderMsgOpen");
  isRecorderDialogOpened = true;
  log().info("Click gone open");
}

void Level2Controller::CloseRecorderInfo() {
  // This also runs when another handler closes an open recorder message through closeRecorder(),
  // so the owners come back and their dialogs are released on that path too.
  owners->setActive(true);
  animRecorder->Play("RecorderMsgClose");
  isRecorderDialogOpened = false;
  log().info("Click gone close");
  ownerDialogsOn();
}

void Level2Controller::OpenValidatorLevel2Info() {
  animValidator->Play("Validator2MsgOpen");
  isValidatorLevel2DialogOpened = true;
}

void Level2Controller::CloseValidatorLevel2Info() {
  animValidator->Play("Validator2MsgClose");
  isValidatorLevel2DialogOpened = false;
}

void Level2Controller::CloseQrQuestions() {
  // No stage 3 here: the reply to the checklist closes the questionnaire itself.
  switch (qrStage) {
    case 2: anim->Play("CloseQuestions2level2"); break;
    case 1: anim->Play("CloseQuestions1"); break;
    default: return;  // nothing open: the stage stays as it is
  }
  qrStage = 0;
}

// --- guarded steps of this level ----------------------------------------------------------------

void Level2Controller::endOpeningMessage() {
  if (!openingMessageShowing()) return;
  anim->Play("End");
  // The owners appear once the opening message goes; RecorderClick hides them again in
  // OpenRecorderInfo().
  owners->setActive(true);
  isEndAnimPlayed = true;
}

void Level2Controller::hideOwnerDialogs() { ownerControl->HideAll(); }

void Level2Controller::ownerDialogsOn() { ownerControl->DialogOn(); }

void Level2Controller::ownerDialogsOff() { ownerControl->DialogOff(); }

// --- handlers -----------------------------------------------------------------------------------

void Level2Controller::ValidatorBtnClick() {
  anim->SetBool("IsValidator", true);
  // The first matching case wins. A tap while the validator's message is open only closes it and
  // keeps val; with the first two cases ruled out and qrStage at 2, it goes to QrToValidator.
  if (openingMessageShowing()) {
    // "End" with IsValidator on goes on into the validator's message, so it counts as open.
    val = true;
    isEndAnimPlayed = true;
    anim->Play("End");
    owners->setActive(true);
    isValidatorDialogOpened = true;
    closeDistributor();
    closeRecorder();
    hideOwnerDialogs();
    ownerDialogsOn();
    closeSecondValidator();
  } else if (isValidatorDialogOpened) {
    isValidatorDialogOpened = false;
    anim->Play("ValidatorMsgClose");
  } else if (qrStage <= 0) {
    closeDistributor();
    closeRecorder();
    hideOwnerDialogs();
    ownerDialogsOn();
    closeSecondValidator();
    val = true;
    isValidatorDialogOpened = true;
    anim->Play("ValidatorMsgOpen");
  } else {
    startRoutine(QrToValidator());  // from the questionnaire: does not count toward the end
  }
  lastAnim = anim;
}

void Level2Controller::DistributorClick() {
  if (isDistributorDialogOpened) {
    CloseDistributorInfo();
  } else {
    dist = true;
    // Off before endOpeningMessage() plays "End", which would otherwise go on into the validator's
    // message.
    anim->SetBool("IsValidator", false);
    endOpeningMessage();
    closeRecorder();
    closeQuestions();
    closeValidatorMessage();
    closeSecondValidator();
    // The pair leaves the dialogs hidden but not blocked, so an owner can open one again beside
    // the distributor's message.
    hideOwnerDialogs();
    ownerDialogsOn();
    OpenDistributorInfo();
  }
  lastAnim = animDistributor;
}

void Level2Controller::RecorderClick() {
  if (isRecorderDialogOpened) {
    CloseRecorderInfo();
    // val and dist outlive the closing of their messages, so it does not matter which was opened
    // first: after both, closing the recorder's message gives true && true and starts the end.
    if (val && dist) startRoutine(EndLevel());
    return;
  }
  anim->SetBool("IsValidator", false);
  endOpeningMessage();
  closeDistributor();
  closeQuestions();
  closeSecondValidator();
  closeValidatorMessage();
  hideOwnerDialogs();
  ownerDialogsOff();
  OpenRecorderInfo();
  lastAnim = animRecorder;
}

void Level2Controller::ValidatorLevel2BtnClick() {
  if (!animValidator) return;
  if (isValidatorLevel2DialogOpened) {
    CloseValidatorLevel2Info();
  } else {
    endOpeningMessage();
    closeDistributor();
    // Level 1 leaves the questionnaire open at this point; here it is closed.
    closeQuestions();
    hideOwnerDialogs();
    closeRecorder();  // releases the owner dialogs again when the recorder's message was open
    closeValidatorMessage();
    OpenValidatorLevel2Info();
  }
  lastAnim = animValidator;
}

void Level2Controller::OnMessageClick() {
  // Same effect on owners and flag as endOpeningMessage(), but with "EndTap" and without testing
  // whether the message is showing.
  anim->Play("EndTap");
  owners->setActive(true);
  isEndAnimPlayed = true;
}

void Level2Controller::QrCodeSmileBtn() {
  // A fresh checklist: each toggle that goes off tells its check operation.
  for (const Ref<Toggle>& toggle : toggles) toggle->setIsOn(false);
  qrStage = 1;
  startRoutine(QrCodeClick());
}

void Level2Controller::Question1No1Click() {
  // Blocked while the checklist is up; ClickProceed and Question2NoClick release them.
  ownerDialogsOff();
  anim->Play("Question1No1");
  qrStage = 2;
}

// Each call flips, so a condition matches its toggle only while both start equal and the toggle
// calls once per change. Ticking takes condition1 from false to true; setIsOn(false) in
// QrCodeSmileBtn takes it back, while a toggle already off makes no call and the flag stays false.
// Clearing with setIsOnWithoutNotify would leave the condition true under an unticked toggle.
void Level2Controller::CheckCondition1() { condition1 = !condition1; }
void Level2Controller::CheckCondition2() { condition2 = !condition2; }
void Level2Controller::CheckCondition3() { condition3 = !condition3; }
void Level2Controller::CheckCondition4() { condition4 = !condition4; }

void Level2Controller::ClickProceed() {
  ownerDialogsOn();
  // One missing tick is enough to fail: true, true, true, false plays "Question2No".
  anim->Play(condition1 && condition2 && condition3 && condition4 ? "Question2Yes1" : "Question2No");
  qrStage = 0;
}

void Level2Controller::Question2Yes1Click() {
  anim->Play("Question2Yes1");  // the stage stays: a later character tap still closes the list
}

void Level2Controller::Question2NoClick() {
  ownerDialogsOn();
  anim->Play("Question2No");
  qrStage = 0;
}

TimedRoutine Level2Controller::QrCodeClick() {
  closeDistributor();
  closeSecondValidator();
  if (isValidatorDialogOpened) {
    anim->Play("ValidatorMsgClose");
    // Cleared before the 1.1 s wait, so a tap in between does not close the message a second time.
    isValidatorDialogOpened = false;
    co_await waitSeconds(1.1);
  }
  closeRecorder();
  // Has to follow closeRecorder(), which can release the dialogs and would undo the block.
  hideOwnerDialogs();  // blocked until a later release
  isValidatorDialogOpened = false;
  anim->SetBool("EndAnimPlayed", true);
  anim->Play("Question1");
}

// --- saving and replaying animation positions ---------------------------------------------------

void Level2Controller::ResetAnimators() {
  saveClip(*anim, animState);
  saveClip(*animDistributor, distState);
  saveClip(*animRecorder, recState);
  saveClip(*animValidator, valState);
  log().info(valState);
}

void Level2Controller::RestartAnimators() {
  // Replays the animator used last and then drops the four positions, so each replay needs its own
  // ResetAnimators before it.
  if (lastAnim == anim) {
    replayClip(*anim, animState);
  } else if (lastAnim == animDistributor) {
    replayClip(*animDistributor, distState);
  } else if (lastAnim == animRecorder) {
    replayClip(*animRecorder, recState);
  } else if (lastAnim == animValidator) {
    replayClip(*animValidator, valState);
  }
  animState.clear();
  distState.clear();
  recState.clear();
  valState.clear();
}

// --- members ------------------------------------------------------------------------------------

void Level2Controller::describe(Members& m) {
  describeSharedFields(m);
  m.field("valState", valState);
  m.field("condition1", condition1);
  m.field("condition2", condition2);
  m.field("condition3", condition3);
  m.field("condition4", condition4);
  m.field("toggles", toggles);
  m.field("owners", owners);
  m.field("ownerControl", ownerControl);
  describeSharedOperations(m);
  m.operation("ClearAll", this, &Level2Controller::ClearAll);
  m.operation("ValidatorBtnClick", this, &Level2Controller::ValidatorBtnClick);
  m.operation("DistributorClick", this, &Level2Controller::DistributorClick);
  m.operation("RecorderClick", this, &Level2Controller::RecorderClick);
  m.operation("ValidatorLevel2BtnClick", this, &Level2Controller::ValidatorLevel2BtnClick);
  m.operation("OnMessageClick", this, &Level2Controller::OnMessageClick);
  m.operation("QrCodeSmileBtn", this, &Level2Controller::QrCodeSmileBtn);
  m.operation("Question1No1Click", this, &Level2Controller::Question1No1Click);
  // The checklist's toggles reach these by string; changing one here without its binding makes
  // callOperation throw, and the condition stops following its toggle.
  m.operation("CheckCondition1", this, &Level2Controller::CheckCondition1);
  m.operation("CheckCondition2", this, &Level2Controller::CheckCondition2);
  m.operation("CheckCondition3", this, &Level2Controller::CheckCondition3);
  m.operation("CheckCondition4", this, &Level2Controller::CheckCondition4);
  m.operation("ClickProceed", this, &Level2Controller::ClickProceed);
  m.operation("Question2Yes1Click", this, &Level2Controller::Question2Yes1Click);
  m.operation("Question2NoClick", this, &Level2Controller::Question2NoClick);
  m.operation("ResetAnimators", this, &Level2Controller::ResetAnimators);
  m.operation("RestartAnimators", this, &Level2Controller::RestartAnimators);
}

}  // namespace ll
