#include "levels/level3_controller.h"

#include <initializer_list>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace ll {

namespace {

// Switches the objects on or off in the order given.
void setActive(std::initializer_list<Ref<SceneObject>> objects, bool active) {
  for (const Ref<SceneObject>& object : objects) object->setActive(active);
}

void untick(std::initializer_list<Ref<Toggle>> boxes) {
  for (const Ref<Toggle>& box : boxes) box->setIsOn(false);
}

bool allTicked(std::initializer_list<Ref<Toggle>> boxes) {
  for (const Ref<Toggle>& box : boxes) {
    if (!box->isOn()) return false;
  }
  return true;
}

}  // namespace

// --- lifecycle ----------------------------------------------------------------------------------

// Every showing of the board's content enables the controller again and so restarts the level.
void Level3Controller::onEnabled() { Play(); }

void Level3Controller::Play() {
  Reset();
  animLvl->Play("_LvlIdle");
}

// contractExists and isTr survive: the answer and the branch chosen last still hold.
void Level3Controller::Reset() {
  log().info("RESET");
  valPersShowed = false;
  startMsgOpened = true;
  levelEnd = false;
  distrVisited = false;
  recVisited = false;
  valOpened = false;
  distrOpened = false;
  recOpened = false;
  srecOpened = false;
  firstValClose = true;
  setActive({val, distr, rec, srec, qr, owners, sRecCCardCopy, sRecTrCardCopy}, false);
}

void Level3Controller::OnLevelEnd() {
  Reset();
  animLvl->Play("_StartMsg");
}

// --- start message, QR and questions ------------------------------------------------------------

void Level3Controller::StartMsgClose() {
  setActive({val, owners}, true);
  animLvl->Play(valPersShowed ? "_StartMsgClose" : "_StartMsgCloseAndShowVal");
  startMsgOpened = false;
}

void Level3Controller::OnShowValBtn() {
  valPersShowed = true;
  val->setActive(true);
}

void Level3Controller::OnShowQrBtn() { qr->setActive(true); }

void Level3Controller::OnShowDistrPers() { distr->setActive(true); }

void Level3Controller::OnShowSRecPers() { srec->setActive(true); }

void Level3Controller::OnHandDistrAndRec() { setActive({distr, rec, val, qr}, true); }

void Level3Controller::OnCardMovedToBasket() { setActive({val, qr}, true); }

// A new pass: the characters leave, the card comes in and both visits count again.
void Level3Controller::QrClick() {
  CloseAllMsgs();
  if (levelEnd) return;
  setActive({val, distr, rec, srec, qr}, false);
  distrVisited = false;
  recVisited = false;
  movedTrCard->setActive(true);
  animLvl->Play("_QDidYouReceiveInput");
}

void Level3Controller::QDidYouReceiveInputYES() { animLvl->Play("_QDidYouReceiveInputYES"); }

void Level3Controller::QDidYouReceiveInputNO() { animLvl->Play("_QDidYouReceiveInputNO"); }

void Level3Controller::TrCheckByDynRulesYES() { animLvl->Play("_TrCheckByDynRulesYES"); }

void Level3Controller::TrCheckByDynRulesNO() { animLvl->Play("_TrCheckByDynRulesNO"); }

void Level3Controller::QCExistsInSRecYES() {
  animLvl->Play("_QCExistsInSRecYES");
  contractExists = true;
}

void Level3Controller::QCExistsInSRecNO() {
  animLvl->Play("_QCExistsInSRecNO");
  contractExists = false;
}

// --- checklists ---------------------------------------------------------------------------------

// Owner dialogs stay hidden and refuse taps while a checklist is on screen.
void Level3Controller::ItIsTr() {
  ownerControl->HideAll();
  isTr = true;
  untick({trCheck1, trCheck2, trCheck3, trCheck4});
  animLvl->Play("_TrCheckboxes");
}

void Level3Controller::ItIsC() {
  ownerControl->HideAll();
  isTr = false;
  untick({cCheck1, cCheck2, cCheck3});
  animLvl->Play("_CCheckboxes");
}

// A checklist is right only with every box ticked.
void Level3Controller::ProceedTrClick() {
  ownerControl->DialogOn();
  animLvl->Play(allTicked({trCheck1, trCheck2, trCheck3, trCheck4}) ? "_TrCheckboxesTrue"
                                                                    : "_TrCheckboxesFalse");
}

void Level3Controller::ProceedCClick() {
  ownerControl->DialogOn();
  animLvl->Play(allTicked({cCheck1, cCheck2, cCheck3}) ? "_CCheckTrue" : "_CCheckFalse");
}

// --- the characters' messages -------------------------------------------------------------------

// Each tap closes that character's open message, or closes every message and opens this one.
void Level3Controller::ValClick() {
  log().info(std::string("valclick valOpened:") + (valOpened ? "True" : "False"));
  if (valOpened) {
    ValClose();
    return;
  }
  CloseAllMsgs();
  ValOpen();
}

void Level3Controller::DistrClick() {
  if (distrOpened) {
    DistrClose();
    return;
  }
  CloseAllMsgs();
  DistrOpen();
}

void Level3Controller::RecClick() {
  if (recOpened) {
    RecClose();
    return;
  }
  CloseAllMsgs();
  RecOpen();
}

void Level3Controller::SRecClick() {
  log().info("SRecClick");
  if (srecOpened) {
    SRecClose();
    return;
  }
  CloseAllMsgs();
  SRecOpen();
}

void Level3Controller::ValOpen() {
  if (levelEnd || valOpened) return;
  if (startMsgOpened) StartMsgClose();
  animVal->Play("_ValOpen");
  valOpened = true;
}

// The first close after a reset points the user at the QR code.
void Level3Controller::ValClose() {
  if (!valOpened) return;
  animVal->Play("_ValClose");
  valOpened = false;
  if (firstValClose) {
    animLvl->Play("_QrHand");
    firstValClose = false;
  }
}

void Level3Controller::DistrOpen() {
  if (levelEnd || distrOpened) return;
  distrOpened = true;
  animDistr->Play(isTr ? "_DistrTrOpen" : "_DistrCOpen");
}

// A contract goes on to the recorder; a transaction counts as a visit.
void Level3Controller::DistrClose() {
  if (!distrOpened) return;
  distrOpened = false;
  if (!isTr) {
    animDistr->Play("_DistrCClose");
    rec->setActive(true);
    return;
  }
  animDistr->Play("_DistrTrClose");
  distrVisited = true;
  if (recVisited && contractExists) LevelEnd();
}

void Level3Controller::RecOpen() {
  if (levelEnd || recOpened) return;
  recOpened = true;
  if (isTr) {
    animRec->Play("_RecOpenTr");
    return;
  }
  animRec->Play("_RecOpenC");
  distr->setActive(false);
}

// A recorded contract ends the pass: the QR button and the validator come back for the next one.
void Level3Controller::RecClose() {
  if (!recOpened) return;
  recOpened = false;
  if (!isTr) {
    animRec->Play("_RecCloseC");
    rec->setActive(false);
    setActive({qr, val}, true);
    return;
  }
  animRec->Play("_RecCloseTr");
  recVisited = true;
  if (distrVisited && contractExists) LevelEnd();
}

// The second recorder takes the moved card.
void Level3Controller::SRecOpen() {
  if (levelEnd || srecOpened) return;
  movedTrCard->setActive(false);
  srecOpened = true;
  animSRec->Play("_SRecOpenTr");
  sRecTrCardCopy->setActive(false);
}

// Counts as the recorder's visit, but the level ends only with a later close of the distributor
// or the recorder.
void Level3Controller::SRecClose() {
  if (!srecOpened) return;
  srecOpened = false;
  animSRec->Play("_SRecCloseTr");
  distr->setActive(true);
  srec->setActive(false);
  sRecTrCardCopy->setActive(false);
  recVisited = true;
}

// Closes every open message, then lets owner dialogs open again with all of them closed.
void Level3Controller::CloseAllMsgs() {
  ValClose();
  DistrClose();
  RecClose();
  SRecClose();
  ownerControl->HideAll();
  ownerControl->DialogOn();
}

void Level3Controller::LevelEnd() {
  CloseAllMsgs();
  levelEnd = true;
  animLvl->Play("_LevelEnd");
  setActive({qr, val, distr, rec, srec, owners}, false);
  contractExists = false;
}

// --- members ------------------------------------------------------------------------------------

void Level3Controller::describe(Members& m) {
  m.field("animLvl", animLvl);
  m.field("animVal", animVal);
  m.field("animDistr", animDistr);
  m.field("animRec", animRec);
  m.field("animSRec", animSRec);
  m.field("val", val);
  m.field("distr", distr);
  m.field("rec", rec);
  m.field("srec", srec);
  m.field("qr", qr);
  m.field("movedTrCard", movedTrCard);
  m.field("sRecTrCardCopy", sRecTrCardCopy);
  m.field("sRecCCardCopy", sRecCCardCopy);
  m.field("owners", owners);
  m.field("trCheck1", trCheck1);
  m.field("trCheck2", trCheck2);
  m.field("trCheck3", trCheck3);
  m.field("trCheck4", trCheck4);
  m.field("cCheck1", cCheck1);
  m.field("cCheck2", cCheck2);
  m.field("cCheck3", cCheck3);
  m.field("ownerControl", ownerControl);
  m.field("valPersShowed", valPersShowed);
  m.field("startMsgOpened", startMsgOpened);
  m.field("levelEnd", levelEnd);
  m.field("contractExists", contractExists);
  m.field("distrVisited", distrVisited);
  m.field("recVisited", recVisited);
  m.field("valOpened", valOpened);
  m.field("distrOpened", distrOpened);
  m.field("recOpened", recOpened);
  m.field("srecOpened", srecOpened);
  m.field("firstValClose", firstValClose);
  m.field("isTr", isTr);
  m.operation("ReStart", this, &Level3Controller::ReStart);
  m.operation("ClearAll", this, &Level3Controller::ClearAll);
  m.operation("StartMsgClose", this, &Level3Controller::StartMsgClose);
  m.operation("QrClick", this, &Level3Controller::QrClick);
  m.operation("QDidYouReceiveInputYES", this, &Level3Controller::QDidYouReceiveInputYES);
  m.operation("QDidYouReceiveInputNO", this, &Level3Controller::QDidYouReceiveInputNO);
  m.operation("ItIsTr", this, &Level3Controller::ItIsTr);
  m.operation("ItIsC", this, &Level3Controller::ItIsC);
  m.operation("ProceedTrClick", this, &Level3Controller::ProceedTrClick);
  m.operation("ProceedCClick", this, &Level3Controller::ProceedCClick);
  m.operation("TrCheckByDynRulesYES", this, &Level3Controller::TrCheckByDynRulesYES);
  m.operation("TrCheckByDynRulesNO", this, &Level3Controller::TrCheckByDynRulesNO);
  m.operation("QCExistsInSRecYES", this, &Level3Controller::QCExistsInSRecYES);
  m.operation("QCExistsInSRecNO", this, &Level3Controller::QCExistsInSRecNO);
  m.operation("ValClick", this, &Level3Controller::ValClick);
  m.operation("DistrClick", this, &Level3Controller::DistrClick);
  m.operation("RecClick", this, &Level3Controller::RecClick);
  m.operation("SRecClick", this, &Level3Controller::SRecClick);
  m.operation("OnShowValBtn", this, &Level3Controller::OnShowValBtn);
  m.operation("OnShowQrBtn", this, &Level3Controller::OnShowQrBtn);
  m.operation("OnShowDistrPers", this, &Level3Controller::OnShowDistrPers);
  m.operation("OnShowSRecPers", this, &Level3Controller::OnShowSRecPers);
  m.operation("OnHandDistrAndRec", this, &Level3Controller::OnHandDistrAndRec);
  m.operation("OnCardMovedToBasket", this, &Level3Controller::OnCardMovedToBasket);
  m.operation("OnLevelEnd", this, &Level3Controller::OnLevelEnd);
}

}  // namespace ll
