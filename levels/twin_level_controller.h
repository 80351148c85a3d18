#pragma once
// What the twin levels 1 and 2 share: the characters' animators, the flags and the stage counter,
// the steps that read the same in both, and the saving and replaying of animation positions. Each
// level writes its own handlers out in full on top of this, so that where the two differ it shows
// in that level's code; the steps whose effect differs (closing the recorder's or the second
// validator's message, closing the questionnaire, the start routine) are the level's own.

#include <string>

#include "engine/anim/state_animator.h"
#include "engine/component/component.h"
#include "tracking/level_content.h"

namespace ll {

class TwinLevelController : public Component, public LevelContent {
 public:
  Ref<StateAnimator> anim;
  Ref<StateAnimator> animValidator;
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

  void ReStart() override;
  void Question1Yes1Click();
  void HideValidator();
  // Public, though nothing starts it: closes the validator's message and waits 1 s.
  TimedRoutine HideValidatorInfo();

  void onFirstActivated() override;

 protected:
  bool openingMessageShowing() const { return isStartAnimPlayed && !isEndAnimPlayed; }

  void OpenDistributorInfo();
  void CloseDistributorInfo();
  virtual void CloseRecorderInfo() = 0;
  virtual void CloseValidatorLevel2Info() = 0;
  virtual void CloseQrQuestions() = 0;

  // The guarded steps both levels take alike: each acts only when its condition holds.
  void closeValidatorMessage();  // V
  void closeDistributor();       // D
  void closeRecorder();          // R
  void closeQuestions();         // Q
  void closeSecondValidator();   // W

  virtual TimedRoutine StartRoutine() = 0;
  TimedRoutine QrToValidator();

  // Keeps the name of the clip playing on `animator`; a stopped animator leaves `into` as it was.
  static void saveClip(StateAnimator& animator, std::string& into);
  // Plays the saved clip name as a state; an empty name plays nothing.
  static void replayClip(StateAnimator& animator, const std::string& state);

  // The animators, the flags and the stage, under their member names; then the level's own.
  void describeSharedFields(Members& m);
  // The operations both levels bind alike.
  void describeSharedOperations(Members& m);
};

}  // namespace ll
