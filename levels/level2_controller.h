#pragma once
// Level 2: Level 1's characters and a second validator, plus the coin owners with their dialogs
// and a checklist as the second question. Every handler is a fixed, guarded sequence of state
// plays, flag changes, owner switches and timed routines; where it differs from its Level 1 twin
// (the owners, the checklist, the second validator's states) it says so in its own code.

#include <string>
#include <vector>

#include "cardinfo/owner_info_dialog.h"
#include "engine/ui/toggle.h"
#include "levels/twin_level_controller.h"

namespace ll {

class Level2Controller : public TwinLevelController {
  LL_COMPONENT(Level2Controller)

 public:
  std::vector<Ref<Toggle>> toggles;  // the checklist
  Ref<SceneObject> owners;           // the owner markers with their dialogs
  Ref<OwnerInfoDialog> ownerControl;  // any one owner dialog: its operations act on all of them

  bool condition1 = false;
  bool condition2 = false;
  bool condition3 = false;
  bool condition4 = false;
  std::string valState;

  int levelNumber() const override { return 2; }
  void ClearAll() override;

  void ValidatorBtnClick();
  void DistributorClick();
  void RecorderClick();
  void ValidatorLevel2BtnClick();
  void OnMessageClick();
  void QrCodeSmileBtn();
  void Question1No1Click();
  void CheckCondition1();
  void CheckCondition2();
  void CheckCondition3();
  void CheckCondition4();
  void ClickProceed();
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
  void hideOwnerDialogs();   // H
  void ownerDialogsOn();     // On
  void ownerDialogsOff();    // Off

  TimedRoutine StartRoutine() override;
  TimedRoutine EndLevel();
  TimedRoutine QrCodeClick();
};

}  // namespace ll
