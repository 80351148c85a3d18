// Level 3's board content. The controller sits on the content with the level's own animator, whose
// clips show the prompts on the stage and call the controller's On... operations. Each character
// has its button inside it and a desk beside it: the desk stays on when the character goes, so its
// messages can finish closing, and carries that character's animator. The second recorder's desk
// holds the card copies it keeps.

#include <stdexcept>
#include <string>

#include "cardinfo/owner_info_dialog.h"
#include "content/scenes/board_builder.h"
#include "content/scenes/node_builder.h"
#include "content/scenes/scenes.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/toggle.h"
#include "levels/level3_controller.h"
#include "levels/level3_rec_c_card.h"
#include "trails/trail_local_owners.h"

namespace ll::content {

namespace {

// The pieces every builder below needs: the shared board parts, and this level's controller.
struct Board : BoardBuilder {
  Level3Controller& level;
};

// A check box of a checklist: the controller reads and clears it.
Ref<Toggle> checkBox(Board& b, SceneObject& checklist, const char* name, const char* key) {
  SceneObject& box = b.fadedPicture(checklist, name, "check_box");
  auto& toggle = box.addComponent<Toggle>();
  b.fadedLabel(box, "Text", key);
  return toggle;
}

// A character, hidden until the level brings it on, with its button inside it.
Ref<SceneObject> character(Board& b, const char* name, const char* operation, Vec3 place) {
  SceneObject& who = b.fadedPicture(b.content, name, std::string("character_") + name, false);
  who.setLocalPosition(place);
  bindButton(node(b.app, who, "Button"), b.level, operation);
  return who;
}

// A character's desk: its animator and its messages, each hidden until a state shows it.
SceneObject& desk(Board& b, const char* name, const char* controller, Ref<StateAnimator>& into, Vec3 place) {
  SceneObject& d = node(b.app, b.content, name);
  d.setLocalPosition(place);
  into = b.animator(d, controller);
  return d;
}

// A card lying on the board, off until the level or a clip shows it.
Ref<SceneObject> card(Board& b, SceneObject& parent, const char* name, const char* art) {
  return b.fadedPicture(parent, name, art, false);
}

// An owner: a marker whose button opens the owner's dialog, the dialog (its own panel, with a
// background that grows from nothing), the marker the open dialog goes by, and its trail.
OwnerInfoDialog& owner(Board& b, SceneObject& owners, const char* name, const char* key, Vec3 place) {
  SceneObject& marker = b.fadedPicture(owners, name, "owner_marker");
  marker.setLocalPosition(place);
  auto& button = marker.addComponent<Button>();

  SceneObject& dialogNode = node(b.app, marker, std::string(name) + "Dialog");
  dialogNode.setUiRect(true);
  SceneObject& background = b.fadedPicture(dialogNode, "Background", "dialog_panel");
  background.setLocalScale({0, 0, 0});
  b.fadedLabel(background, "Text", key);
  SceneObject& end = node(b.app, marker, "End");
  end.setLocalPosition({0.5f, -5, 0});  // the open dialog stands at (0.5, 1, 0)

  // The trail draws in the marker's space, where the dialog's local positions are.
  SceneObject& trailNode = node(b.app, marker, "Trail");
  trailNode.addComponent<LineRenderer>().useWorldSpace = false;
  auto& trail = trailNode.addComponent<TrailLocalOwners>();
  trail.FollowedObj = dialogNode;

  auto& dialog = dialogNode.addComponent<OwnerInfoDialog>();
  dialog.bgForScale = background;
  dialog.end = end;
  dialog.trail = trail;
  bindButton(marker, dialog, "OnClick", Value(Ref<Button>(button)));
  return dialog;
}

void buildStage(Board& b) {
  SceneObject& stage = node(b.app, b.content, "Stage");
  Level3Controller& level = b.level;

  SceneObject& start = b.message(stage, "StartMsg", "Level3.StartMsg");
  b.answer(start, "Begin", "Level3.Begin", "StartMsgClose");
  SceneObject& hand = b.fadedPicture(stage, "QrHand", "qr_hand", false);
  b.fadedLabel(hand, "Text", "Level3.QrHint");

  SceneObject& input = b.message(stage, "InputQuestion", "Level3.QDidYouReceiveInput");
  b.answer(input, "Yes", "Common.Yes", "QDidYouReceiveInputYES");
  b.answer(input, "No", "Common.No", "QDidYouReceiveInputNO");
  b.message(stage, "InputNo", "Level3.QDidYouReceiveInputNO");

  SceneObject& type = b.message(stage, "ItemType", "Level3.ItemType");
  b.answer(type, "Transaction", "Level3.ItIsTr", "ItIsTr");
  b.answer(type, "Contract", "Level3.ItIsC", "ItIsC");

  SceneObject& trList = b.message(stage, "TrChecklist", "Level3.TrChecklist");
  level.trCheck1 = checkBox(b, trList, "TrCheck1", "Level3.TrCheck1");
  level.trCheck2 = checkBox(b, trList, "TrCheck2", "Level3.TrCheck2");
  level.trCheck3 = checkBox(b, trList, "TrCheck3", "Level3.TrCheck3");
  level.trCheck4 = checkBox(b, trList, "TrCheck4", "Level3.TrCheck4");
  b.answer(trList, "Proceed", "Level3.Proceed", "ProceedTrClick");
  b.message(stage, "TrChecklistFalse", "Level3.TrCheckboxesFalse");

  SceneObject& rules = b.message(stage, "DynRules", "Level3.TrCheckByDynRules");
  b.answer(rules, "Yes", "Common.Yes", "TrCheckByDynRulesYES");
  b.answer(rules, "No", "Common.No", "TrCheckByDynRulesNO");
  b.message(stage, "DynRulesNo", "Level3.TrCheckByDynRulesNO");

  SceneObject& exists = b.message(stage, "CExists", "Level3.QCExistsInSRec");
  b.answer(exists, "Yes", "Common.Yes", "QCExistsInSRecYES");
  b.answer(exists, "No", "Common.No", "QCExistsInSRecNO");
  b.message(stage, "CExistsYes", "Level3.QCExistsInSRecYES");
  b.message(stage, "CExistsNo", "Level3.QCExistsInSRecNO");

  SceneObject& cList = b.message(stage, "CChecklist", "Level3.CChecklist");
  level.cCheck1 = checkBox(b, cList, "CCheck1", "Level3.CCheck1");
  level.cCheck2 = checkBox(b, cList, "CCheck2", "Level3.CCheck2");
  level.cCheck3 = checkBox(b, cList, "CCheck3", "Level3.CCheck3");
  b.answer(cList, "Proceed", "Level3.Proceed", "ProceedCClick");
  b.message(stage, "CChecklistFalse", "Level3.CCheckFalse");
  b.message(stage, "CCheckTrue", "Level3.CCheckTrue");

  b.message(stage, "LevelEndMsg", "Level3.LevelEnd");
}

void buildCharacters(Board& b) {
  Level3Controller& level = b.level;
  level.val = character(b, "Validator", "ValClick", {-0.09f, 0.04f, 0});
  level.distr = character(b, "Distributor", "DistrClick", {-0.03f, 0.04f, 0});
  level.rec = character(b, "Recorder", "RecClick", {0.03f, 0.04f, 0});
  level.srec = character(b, "SecondRecorder", "SRecClick", {0.09f, 0.04f, 0});

  SceneObject& valDesk = desk(b, "ValidatorDesk", "Level3Validator", level.animVal, {-0.09f, 0.08f, 0});
  b.message(valDesk, "Message", "Level3.ValMsg");
  SceneObject& distrDesk =
      desk(b, "DistributorDesk", "Level3Distributor", level.animDistr, {-0.03f, 0.08f, 0});
  b.message(distrDesk, "TrMessage", "Level3.DistrTrMsg");
  b.message(distrDesk, "CMessage", "Level3.DistrCMsg");
  SceneObject& recDesk = desk(b, "RecorderDesk", "Level3Recorder", level.animRec, {0.03f, 0.08f, 0});
  b.message(recDesk, "TrMessage", "Level3.RecTrMsg");
  b.message(recDesk, "CMessage", "Level3.RecCMsg");
  SceneObject& srecDesk =
      desk(b, "SecondRecorderDesk", "Level3SecondRecorder", level.animSRec, {0.09f, 0.08f, 0});
  b.message(srecDesk, "TrMessage", "Level3.SRecTrMsg");
  level.sRecTrCardCopy = card(b, srecDesk, "TrCardCopy", "transaction_card_copy");
  level.sRecCCardCopy = card(b, srecDesk, "CCardCopy", "contract_card_copy");
  recDesk.addComponent<Level3RecCCard>().cCard = level.sRecCCardCopy;

  SceneObject& qr = b.fadedPicture(b.content, "QrButton", "qr_code", false);
  qr.setLocalPosition({0, -0.06f, 0});
  bindButton(qr, level, "QrClick");
  level.qr = qr;
  level.movedTrCard = card(b, b.content, "MovedTrCard", "transaction_card");
}

void buildOwners(Board& b) {
  SceneObject& owners = node(b.app, b.content, "Owners", false);
  owners.setLocalPosition({0, -0.1f, 0});
  owners.setLocalScale({0.02f, 0.02f, 0.02f});
  b.level.owners = owners;
  b.level.ownerControl = owner(b, owners, "SpenderOwner", "Level3.OwnerSpender", {-3, 0, 0});
  owner(b, owners, "ReceiverOwner", "Level3.OwnerReceiver", {0, 0, 0});
  owner(b, owners, "ContractOwner", "Level3.OwnerContract", {3, 0, 0});
}

}  // namespace

void buildLevel3(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades) {
  auto& level = content.addComponent<Level3Controller>();
  Board b{{app, content, level, files, fades}, level};
  b.fadedPicture(content, "Board", "level3_board");
  level.animLvl = b.animator(content, "Level3Level");
  buildStage(b);
  buildCharacters(b);
  buildOwners(b);
}

}  // namespace ll::content
