/*
 * Runs the steps that two levels have in common by playing named states on the animators and
 * recording in flags which message is open. First activation and a restart both launch the level's
 * own StartRoutine. The guarded steps test a flag or the question stage before they close
 * anything, so a caller can run them without knowing what is showing. Those for the recorder, the
 * questions and the second validator hand the closing itself to the level's overrides.
 */
#include "levels/twin_level_controller.h"

namespace ll {

void TwinLevelController::onFirstActivated() { startRoutine(StartRoutine()); }

void TwinLevelController::ReStart() { startRoutine(StartRoutine()); }

void TwinLevelController::OpenDistributorInfo() {
  animDistributor->Play("DistributorMsgOpen");
  isDistributorDialogOpened = true;
}

void TwinLevelController::CloseDistributorInfo() {
  animDistributor->Play("DistributorMsgClose");
  isDistributorDialogOpened = false;
}

// --- guarded steps ------------------------------------------------------------------------------

void TwinLevelController::closeValidatorMessage() {
  if (!isValidatorDialogOpened) return;
  anim->Play("ValidatorMsgClose");
  isValidatorDialogOpened = false;
}

// CloseDistributorInfo clears the flag, so a second call in a row plays nothing.
void TwinLevelController::closeDistributor() {
  if (isDistributorDialogOpened) CloseDistributorInfo();
}

void TwinLevelController::closeRecorder() {
  if (isRecorderDialogOpened) CloseRecorderInfo();
}

// Stage 0 counts as no question open, which is why Question1Yes1Click makes this step do nothing
// afterwards.
void TwinLevelController::closeQuestions() {
  if (qrStage > 0) CloseQrQuestions();
}

// The animator is tested first, so where animValidator is unset the override is not reached.
void TwinLevelController::closeSecondValidator() {
  if (animValidator && isValidatorLevel2DialogOpened) CloseValidatorLevel2Info();
}

// --- handlers and routines alike in both levels -------------------------------------------------

void TwinLevelController::Question1Yes1Click() {
  anim->Play("Question1Yes1");
  qrStage = 0;
}

void TwinLevelController::HideValidator() { anim->Play("ValidatorMsgClose"); }

// The flag is raised only after the 1.6 s wait, so unless the message was already open,
// closeValidatorMessage does nothing during that time.
TimedRoutine TwinLevelController::QrToValidator() {
  CloseQrQuestions();
  co_await waitSeconds(1.6);
  anim->Play("ValidatorMsgOpen");
  isValidatorDialogOpened = true;
}

TimedRoutine TwinLevelController::HideValidatorInfo() {
  // With no message open the routine ends here, without the 1 s wait.
  if (!isValidatorDialogOpened) co_return;
  anim->Play("ValidatorMsgClose");
  co_await waitSeconds(1);
}

// --- saving and replaying animation positions ---------------------------------------------------

void TwinLevelController::saveClip(StateAnimator& animator, std::string& into) {
  if (auto clip = animator.currentClipName()) into = *clip;
}

// The saved text is a clip name but is played as a state, so the two names must match in the
// animator.
void TwinLevelController::replayClip(StateAnimator& animator, const std::string& state) {
  if (!state.empty()) animator.Play(state);
}

// --- members ------------------------------------------------------------------------------------

void TwinLevelController::describeSharedFields(Members& m) {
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
}

void TwinLevelController::describeSharedOperations(Members& m) {
  m.operation("ReStart", this, &TwinLevelController::ReStart);
  m.operation("Question1Yes1Click", this, &TwinLevelController::Question1Yes1Click);
  m.operation("HideValidator", this, &TwinLevelController::HideValidator);
}

}  // namespace ll
