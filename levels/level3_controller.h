#pragma once
// Level 3: an incoming card is examined and recorded. The QR button starts a pass; the user says
// whether input came, whether it is a transaction or a contract, ticks that item's checklist and
// answers about dynamic rules and about the contract at the second recorder; then the validator,
// the distributor, the recorder and the second recorder are visited. The level ends in the
// transaction branch once distributor and recorder are both visited and the contract exists.
//
// The controller keeps no time of its own: buttons, toggles and the clips' events call its
// operations, and it answers with object switches and states played on its five animators. It
// restarts each time it is enabled; ReStart and ClearAll have nothing to do.

#include "cardinfo/owner_info_dialog.h"
#include "engine/anim/state_animator.h"
#include "engine/component/component.h"
#include "engine/ui/toggle.h"
#include "tracking/level_content.h"

namespace ll {

class Level3Controller : public Component, public LevelContent {
  LL_COMPONENT(Level3Controller)

 public:
  Ref<StateAnimator> animLvl;
  Ref<StateAnimator> animVal;
  Ref<StateAnimator> animDistr;
  Ref<StateAnimator> animRec;
  Ref<StateAnimator> animSRec;

  Ref<SceneObject> val;
  Ref<SceneObject> distr;
  Ref<SceneObject> rec;
  Ref<SceneObject> srec;
  Ref<SceneObject> qr;
  Ref<SceneObject> movedTrCard;
  Ref<SceneObject> sRecTrCardCopy;
  Ref<SceneObject> sRecCCardCopy;
  Ref<SceneObject> owners;

  Ref<Toggle> trCheck1;
  Ref<Toggle> trCheck2;
  Ref<Toggle> trCheck3;
  Ref<Toggle> trCheck4;
  Ref<Toggle> cCheck1;
  Ref<Toggle> cCheck2;
  Ref<Toggle> cCheck3;

  Ref<OwnerInfoDialog> ownerControl;

  bool valPersShowed = false;
  bool startMsgOpened = false;
  bool levelEnd = false;
  bool contractExists = false;
  bool distrVisited = false;
  bool recVisited = false;
  bool valOpened = false;
  bool distrOpened = false;
  bool recOpened = false;
  bool srecOpened = false;
  bool firstValClose = false;
  bool isTr = false;

  int levelNumber() const override { return 3; }
  void ReStart() override {}
  void ClearAll() override {}

  // Buttons and toggles of the board.
  void StartMsgClose();
  void QrClick();
  void QDidYouReceiveInputYES();
  void QDidYouReceiveInputNO();
  void ItIsTr();
  void ItIsC();
  void ProceedTrClick();
  void ProceedCClick();
  void TrCheckByDynRulesYES();
  void TrCheckByDynRulesNO();
  void QCExistsInSRecYES();
  void QCExistsInSRecNO();
  void ValClick();
  void DistrClick();
  void RecClick();
  void SRecClick();

  // Events of the level's clips.
  void OnShowValBtn();
  void OnShowQrBtn();
  void OnShowDistrPers();
  void OnShowSRecPers();
  void OnHandDistrAndRec();
  void OnCardMovedToBasket();
  void OnLevelEnd();

  void onEnabled() override;
  void describe(Members& m) override;

 private:
  void Play();
  void Reset();
  void ValOpen();
  void ValClose();
  void DistrOpen();
  void DistrClose();
  void RecOpen();
  void RecClose();
  void SRecOpen();
  void SRecClose();
  void CloseAllMsgs();
  void LevelEnd();
};

}  // namespace ll
