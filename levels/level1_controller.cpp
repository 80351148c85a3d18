#include "levels/level1_controller.h"

#include "engine/core/log.h"

namespace ll {

// --- the opening and the end --------------------------------------------------------------------

void Level1Controller::onFirstActivated() { startRoutine(StartRoutine()); }

void Level1Controller::ReStart() { startRoutine(StartRoutine()); }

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
  ClearAll();
  startRoutine(StartRoutine());
}

void Level1Controller::ClearAll() {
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

void Level1Controller::OpenDistributorInfo() {
  animDistributor->Play("DistributorMsgOpen");
  isDistributorDialogOpened = true;
}

void Level1Controller::CloseDistributorInfo() {
  animDistributor->Play("DistributorMsgClose");
  isDistributorDialogOpened = false;
}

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
  switch (qrStage) {
    case 3: anim->Play("CloseQuestions3"); break;
    case 2: anim->Play("CloseQuestions2"); break;
    case 1: anim->Play("CloseQuestions1"); break;
    default: return;  // nothing open: the stage stays as it is
  }
  qrStage = 0;
}

// --- guarded steps ------------------------------------------------------------------------------

void Level1Controller::endOpeningMessage() {
  if (!openingMessageShowing()) return;
  anim->Play("End");
  isEndAnimPlayed = true;
}

void Level1Controller::closeValidatorMessage() {
  if (!isValidatorDialogOpened) return;
  anim->Play("ValidatorMsgClose");
  isValidatorDialogOpened = false;
}

void Level1Controller::closeDistributor() {
  if (isDistributorDialogOpened) CloseDistributorInfo();
}

void Level1Controller::closeRecorder() {
  if (isRecorderDialogOpened) CloseRecorderInfo();
}

void Level1Controller::closeQuestions() {
  if (qrStage > 0) CloseQrQuestions();
}

void Level1Controller::closeSecondValidator() {
  if (animValidator && isValidatorLevel2DialogOpened) CloseValidatorLevel2Info();
}

// --- handlers -----------------------------------------------------------------------------------

void Level1Controller::ValidatorBtnClick() {
  anim->SetBool("IsValidator", true);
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
  qrStage = 1;
  startRoutine(QrCodeClick());
}

void Level1Controller::Question1Yes1Click() {
  anim->Play("Question1Yes1");
  qrStage = 0;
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
  qrStage = 0;
}

void Level1Controller::HideValidator() { anim->Play("ValidatorMsgClose"); }

// --- routines of the questionnaire --------------------------------------------------------------

TimedRoutine Level1Controller::QrCodeClick() {
  closeDistributor();
  closeSecondValidator();
  if (isValidatorDialogOpened) {
    anim->Play("ValidatorMsgClose");
    isValidatorDialogOpened = false;
    co_await waitSeconds(1.1);
  }
  closeRecorder();
  isValidatorDialogOpened = false;
  anim->SetBool("EndAnimPlayed", true);
  anim->Play("Question1");
}

TimedRoutine Level1Controller::QrToValidator() {
  CloseQrQuestions();
  co_await waitSeconds(1.6);
  anim->Play("ValidatorMsgOpen");
  isValidatorDialogOpened = true;
}

TimedRoutine Level1Controller::HideValidatorInfo() {
  if (!isValidatorDialogOpened) co_return;
  anim->Play("ValidatorMsgClose");
  co_await waitSeconds(1);
}

// --- saving and replaying animation positions ---------------------------------------------------

void Level1Controller::ResetAnimators() {
  auto save = [](StateAnimator& animator, std::string& into) {
    if (auto clip = animator.currentClipName()) into = *clip;
  };
  save(*anim, animState);
  save(*animDistributor, distState);
  save(*animRecorder, recState);
  log().info(animState);
}

void Level1Controller::RestartAnimators() {
  auto replay = [](StateAnimator& animator, const std::string& state) {
    if (!state.empty()) animator.Play(state);
  };
  if (lastAnim == anim) {
    replay(*anim, animState);
  } else if (lastAnim == animDistributor) {
    replay(*animDistributor, distState);
  } else if (lastAnim == animRecorder) {
    replay(*animRecorder, recState);
  }
  log().info(animState);
  animState.clear();
  distState.clear();
  recState.clear();
}

// --- members ------------------------------------------------------------------------------------

void Level1Controller::describe(Members& m) {
  m.field("anim", anim);
  m.field("animValidator", animValidator);
  m.field("animDistributor", animDistributor);
  m.field("animRecorder", animRecorder);
  m.field("lastAnim", lastAnim);
  m.field("isStartAnimPlayed", isStartAnimPlayed);
  m.field("isEndAnimPlayed", isEndAnimPlayed);
  m.field("isValidatorDialogOpened", isValidatorDialogOpened);
  m.field("isValidatorLevel2DialogOpened", isValidatorLevel2DialogOpened);
  m.field("isDistributorDialogOpened", isDistributorDialogOpened);
  m.field("isRecorderDialogOpened", isRecorderDialogOpened);
  m.field("qrStage", qrStage);
  m.field("val", val);
  m.field("dist", dist);
  m.field("animState", animState);
  m.field("distState", distState);
  m.field("recState", recState);
  m.operation("ReStart", this, &Level1Controller::ReStart);
  m.operation("ClearAll", this, &Level1Controller::ClearAll);
  m.operation("ValidatorBtnClick", this, &Level1Controller::ValidatorBtnClick);
  m.operation("DistributorClick", this, &Level1Controller::DistributorClick);
  m.operation("RecorderClick", this, &Level1Controller::RecorderClick);
  m.operation("ValidatorLevel2BtnClick", this, &Level1Controller::ValidatorLevel2BtnClick);
  m.operation("OnMessageClick", this, &Level1Controller::OnMessageClick);
  m.operation("QrCodeSmileBtn", this, &Level1Controller::QrCodeSmileBtn);
  m.operation("Question1Yes1Click", this, &Level1Controller::Question1Yes1Click);
  m.operation("Question1No1Click", this, &Level1Controller::Question1No1Click);
  m.operation("Question2Yes1Click", this, &Level1Controller::Question2Yes1Click);
  m.operation("Question2NoClick", this, &Level1Controller::Question2NoClick);
  m.operation("HideValidator", this, &Level1Controller::HideValidator);
  m.operation("ResetAnimators", this, &Level1Controller::ResetAnimators);
  m.operation("RestartAnimators", this, &Level1Controller::RestartAnimators);
}

}  // namespace ll
