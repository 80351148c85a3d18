/*
 * Keeps the level's animators and flags in step: a handler reads the flags to decide whether a tap
 * opens or closes something, closes what stands in the way, plays a state and records the result.
 * val and dist remember that the two messages were opened and survive their closing; once both are
 * set, closing the recorder's message starts EndLevel, which leads through ClearAll back to the
 * opening. qrStage tracks the open question, and lastAnim the animator that RestartAnimators may
 * replay.
 */
#include "levels/level1_controller.h"

#include "engine/core/log.h"

namespace ll {

// --- the opening and the end --------------------------------------------------------------------

TimedRoutine Level1Controller::StartRoutine() {
  if (isStartAnimPlayed) co_return;
  co_await waitSeconds(0.1);
  // The flag is not tested again: two starts within 0.1 s both play "Start".
  closeDistributor();
  closeRecorder();
  anim->Play("Start");
  isStartAnimPlayed = true;
  lastAnim = anim;
}

TimedRoutine Level1Controller::EndLevel() {
  anim->Play("LevelEnd");
  co_await waitSeconds(6);
  // ClearAll has to come before the new start: with isStartAnimPlayed still set, StartRoutine
  // would return without playing the opening.
  ClearAll();
  startRoutine(StartRoutine());
}

void Level1Controller::ClearAll() {
  // The flags are set directly instead of through the close operations, since "Reset" is played on
  // the three animators below. lastAnim and the saved positions are left as they are.
  qrStage = 0;
  val = false;
  dist = false;
  isDistributorDialogOpened = false;
  isRecorderDialogOpened = false;
  isStartAnimPlayed = false;
  isEndAnimPlayed = false;
  isValidatorDialogOpened = false;
  isValidatorLevel2DialogOpened = false;
  anim->SetBool("IsValidator", false);
  anim->SetBool("EndAnimPlayed", false);
  anim->Play("Reset");
  animDistributor->Play("Reset");
  animRecorder->Play("Reset");
}

// --- internal operations ------------------------------------------------------------------------

void Level1Controller::OpenRecorderInfo() {
  animRecorder->Play("RecorderMsgOpen");
  isRecorderDialogOpened = true;
  log().info("Click gone open");
}

void Level1Controller::CloseRecorderInfo() {
  animRecorder->Play("RecorderMsgClose");
  isRecorderDialogOpened = false;
  log().info("Click gone close");
}

void Level1Controller::OpenValidatorLevel2Info() {
  animValidator->Play("ValidatorMsgOpen");
  isValidatorLevel2DialogOpened = true;
}

void Level1Controller::CloseValidatorLevel2Info() {
  animValidator->Play("ValidatorMsgClose");
  isValidatorLevel2DialogOpened = false;
}

void Level1Controller::CloseQrQuestions() {
  // The stage picks the closing state: at stage 2 this plays "CloseQuestions2" and drops to 0, so
  // a second call does nothing.
  switch (qrStage) {
    case 3: anim->Play("CloseQuestions3"); break;
    case 2: anim->Play("CloseQuestions2"); break;
    case 1: anim->Play("CloseQuestions1"); break;
    default: return;  // nothing open: the stage stays as it is
  }
  qrStage = 0;
}

void Level1Controller::endOpeningMessage() {
  if (!openingMessageShowing()) return;
  anim->Play("End");
  isEndAnimPlayed = true;
}

// --- handlers -----------------------------------------------------------------------------------

void Level1Controller::ValidatorBtnClick() {
  anim->SetBool("IsValidator", true);
  // The cases are tried in order: opening message, validator's message open, no question open,
  // question open. With the first two ruled out and qrStage at 2, the last one runs and val stays
  // as it was.
  if (openingMessageShowing()) {
    // "End" with IsValidator on goes on into the validator's message, so it counts as open.
    val = true;
    isEndAnimPlayed = true;
    anim->Play("End");
    isValidatorDialogOpened = true;
    closeDistributor();
    closeRecorder();
  } else if (isValidatorDialogOpened) {
    isValidatorDialogOpened = false;
    anim->Play("ValidatorMsgClose");
  } else if (qrStage <= 0) {
    closeDistributor();
    closeRecorder();
    val = true;
    isValidatorDialogOpened = true;
    anim->Play("ValidatorMsgOpen");
  } else {
    startRoutine(QrToValidator());  // from the questionnaire: does not count toward the end
  }
  lastAnim = anim;
}

void Level1Controller::DistributorClick() {
  if (isDistributorDialogOpened) {
    CloseDistributorInfo();
  } else {
    dist = true;
    // Turned off before endOpeningMessage() plays "End"; left on, "End" would go on into the
    // validator's message.
    anim->SetBool("IsValidator", false);
    endOpeningMessage();
    closeRecorder();
    closeQuestions();
    closeValidatorMessage();
    OpenDistributorInfo();
  }
  lastAnim = animDistributor;
}

void Level1Controller::RecorderClick() {
  if (isRecorderDialogOpened) {
    CloseRecorderInfo();
    // The end is tested only when this handler closes the recorder's message. With val true but
    // dist still false nothing more happens; once the distributor's message has been opened too,
    // the next such close starts EndLevel.
    if (val && dist) startRoutine(EndLevel());
    return;
  }
  anim->SetBool("IsValidator", false);
  endOpeningMessage();
  closeDistributor();
  closeQuestions();
  closeSecondValidator();
  closeValidatorMessage();
  OpenRecorderInfo();
  lastAnim = animRecorder;
}

void Level1Controller::ValidatorLevel2BtnClick() {
  // With no animValidator set the tap is dropped before any flag changes.
  if (!animValidator) return;
  if (isValidatorLevel2DialogOpened) {
    CloseValidatorLevel2Info();
    return;
  }
  endOpeningMessage();
  closeDistributor();
  closeRecorder();
  closeValidatorMessage();
  OpenValidatorLevel2Info();  // the questionnaire stays open
  lastAnim = animValidator;
}

void Level1Controller::OnMessageClick() {
  anim->Play("EndTap");
  isEndAnimPlayed = true;
}

void Level1Controller::QrCodeSmileBtn() {
  // Set before the routine starts, so during its 1.1 s wait a validator tap already finds a
  // question open and, with the opening message past, goes to QrToValidator.
  qrStage = 1;
  startRoutine(QrCodeClick());
}

void Level1Controller::Question1No1Click() {
  anim->Play("Question1No1");
  qrStage = 2;
}

void Level1Controller::Question2Yes1Click() {
  anim->Play("Question2Yes1");
  qrStage = 3;
}

void Level1Controller::Question2NoClick() {
  anim->Play("Question2No");
  // Unlike the yes answer, which moves to stage 3, this one leaves nothing for CloseQrQuestions to
  // close.
  qrStage = 0;
}

TimedRoutine Level1Controller::QrCodeClick() {
  closeDistributor();
  closeSecondValidator();
  if (isValidatorDialogOpened) {
    anim->Play("ValidatorMsgClose");
    // Cleared before the wait, so that a tap during it does not play the closing state again.
    isValidatorDialogOpened = false;
    co_await waitSeconds(1.1);
  }
  closeRecorder();
  isValidatorDialogOpened = false;
  anim->SetBool("EndAnimPlayed", true);
  anim->Play("Question1");
}

// --- saving and replaying animation positions ---------------------------------------------------

void Level1Controller::ResetAnimators() {
  // Despite the method's name nothing is reset: the positions are saved for RestartAnimators.
  saveClip(*anim, animState);
  saveClip(*animDistributor, distState);
  saveClip(*animRecorder, recState);
  log().info(animState);
}

void Level1Controller::RestartAnimators() {
  // At most one animator is replayed, the one used last, but the three saved positions are all
  // dropped afterwards; ResetAnimators has to save again before another replay.
  if (lastAnim == anim) {
    replayClip(*anim, animState);
  } else if (lastAnim == animDistributor) {
    replayClip(*animDistributor, distState);
  } else if (lastAnim == animRecorder) {
    replayClip(*animRecorder, recState);
  }
  log().info(animState);
  animState.clear();
  distState.clear();
  recState.clear();
}

// --- members ------------------------------------------------------------------------------------

void Level1Controller::describe(Members& m) {
  describeSharedFields(m);
  describeSharedOperations(m);
  // Bindings find an operation by these strings, so a renamed handler must keep its string, or the
  // bindings that use it must change too.
  m.operation("ClearAll", this, &Level1Controller::ClearAll);
  m.operation("ValidatorBtnClick", this, &Level1Controller::ValidatorBtnClick);
  m.operation("DistributorClick", this, &Level1Controller::DistributorClick);
  m.operation("RecorderClick", this, &Level1Controller::RecorderClick);
  m.operation("ValidatorLevel2BtnClick", this, &Level1Controller::ValidatorLevel2BtnClick);
  m.operation("OnMessageClick", this, &Level1Controller::OnMessageClick);
  m.operation("QrCodeSmileBtn", this, &Level1Controller::QrCodeSmileBtn);
  m.operation("Question1No1Click", this, &Level1Controller::Question1No1Click);
  m.operation("Question2Yes1Click", this, &Level1Controller::Question2Yes1Click);
  m.operation("Question2NoClick", this, &Level1Controller::Question2NoClick);
  m.operation("ResetAnimators", this, &Level1Controller::ResetAnimators);
  m.operation("RestartAnimators", this, &Level1Controller::RestartAnimators);
}

}  // namespace ll
