#pragma once
// Level 1: the validator, the distributor and the recorder, an opening message and a short yes/no
// questionnaire. Every handler is a fixed, guarded sequence of state plays and flag changes; the
// level ends when the recorder's message is closed after the validator's and the distributor's
// messages were opened, and starts again 6 s later.

#include <string>

#include "engine/anim/state_animator.h"
#include "engine/component/component.h"
#include "tracking/level_content.h"

namespace ll {

class Level1Controller : public Component, public LevelContent {
  LL_COMPONENT(Level1Controller)

 public:
  Ref<StateAnimator> anim;
  Ref<StateAnimator> animValidator;  // optional: a second validator
  Ref<StateAnimator> animDistributor;
  Ref<StateAnimator> animRecorder;

  Ref<StateAnimator> lastAnim;
  bool isStartAnimPlayed = false;
  bool isEndAnimPlayed = false;
  bool isValidatorDialogOpened = false;
  bool isValidatorLevel2DialogOpened = false;
  bool isDistributorDialogOpened = false;
  bool isRecorderDialogOpened = false;
  int qrStage = 0;
  bool val = false;
  bool dist = false;
  std::string animState;
  std::string distState;
  std::string recState;

  int levelNumber() const override { return 1; }
  void ReStart() override;
  void ClearAll() override;

  void ValidatorBtnClick();
  void DistributorClick();
  void RecorderClick();
  void ValidatorLevel2BtnClick();
  void OnMessageClick();
  void QrCodeSmileBtn();
  void Question1Yes1Click();
  void Question1No1Click();
  void Question2Yes1Click();
  void Question2NoClick();
  void HideValidator();
  void ResetAnimators();
  void RestartAnimators();
  // Public, though nothing starts it: closes the validator's message and waits 1 s.
  TimedRoutine HideValidatorInfo();

  void onFirstActivated() override;
  void describe(Members& m) override;

 private:
  bool openingMessageShowing() const { return isStartAnimPlayed && !isEndAnimPlayed; }

  void OpenDistributorInfo();
  void CloseDistributorInfo();
  void OpenRecorderInfo();
  void CloseRecorderInfo();
  void OpenValidatorLevel2Info();
  void CloseValidatorLevel2Info();
  void CloseQrQuestions();

  // The guarded steps the handlers share: each acts only when its condition holds.
  void endOpeningMessage();      // E
  void closeValidatorMessage();  // V
  void closeDistributor();       // D
  void closeRecorder();          // R
  void closeQuestions();         // Q
  void closeSecondValidator();   // W

  TimedRoutine StartRoutine();
  TimedRoutine EndLevel();
  TimedRoutine QrCodeClick();
  TimedRoutine QrToValidator();
};

}  // namespace ll
