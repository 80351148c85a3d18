#pragma once
// Level 1: the validator, the distributor and the recorder, an opening message and a short yes/no
// questionnaire. Every handler is a fixed, guarded sequence of state plays and flag changes; the
// level ends when the recorder's message is closed after the validator's and the distributor's
// messages were opened, and starts again 6 s later. Level 2 is its twin (twin_level_controller.h).

#include "levels/twin_level_controller.h"

namespace ll {

class Level1Controller : public TwinLevelController {
  LL_COMPONENT(Level1Controller)

 public:
  int levelNumber() const override { return 1; }
  void ClearAll() override;

  void ValidatorBtnClick();
  void DistributorClick();
  void RecorderClick();
  void ValidatorLevel2BtnClick();
  void OnMessageClick();
  void QrCodeSmileBtn();
  void Question1No1Click();
  void Question2Yes1Click();
  void Question2NoClick();
  void ResetAnimators();
  void RestartAnimators();

  void describe(Members& m) override;

 private:
  void OpenRecorderInfo();
  void CloseRecorderInfo() override;
  void OpenValidatorLevel2Info();
  void CloseValidatorLevel2Info() override;
  void CloseQrQuestions() override;

  void endOpeningMessage();  // E

  TimedRoutine StartRoutine() override;
  TimedRoutine EndLevel();
  TimedRoutine QrCodeClick();
};

}  // namespace ll
