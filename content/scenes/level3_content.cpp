// Level 3's board content. The controller sits on the content with the level's own animator, whose
// clips show the prompts on the stage and call the controller's On... operations. Each character
// has its button inside it and a desk beside it: the desk stays on when the character goes, so its
// messages can finish closing, and carries that character's animator. The second recorder's desk
// holds the card copies it keeps.

#include <stdexcept>
#include <string>

#include "cardinfo/owner_info_dialog.h"
#include "content/scenes/node_builder.h"
#include "content/scenes/scenes.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/toggle.h"
#include "levels/level3_controller.h"
#include "levels/level3_rec_c_card.h"
#include "levels/trail_local_owners.h"

namespace ll::content {

namespace {

// The pieces every builder below needs.
struct Board {
  Application& app;
  SceneObject& content;
  Level3Controller& level;
  const ContentFiles& files;
  LevelFades& fades;
};

StateAnimator& animator(Board& b, SceneObject& o, const char* controller) {
  auto& a = o.addComponent<StateAnimator>();
  a.controller = b.files.animators->share(controller);
  if (!a.controller) throw std::runtime_error(std::string("no animator controller named ") + controller);
  o.addComponent<ActiveSwitch>();
  return a;
}

SceneObject& fadedPicture(Board& b, SceneObject& parent, const char* name, const std::string& art,
                          bool active = true) {
  SceneObject& o = picture(b.app, parent, name, art, active);
  b.fades.images.emplace_back(o.getComponent<Image>());
  return o;
}

SceneObject& fadedLabel(Board& b, SceneObject& parent, const char* name, const char* key) {
  SceneObject& o = label(b.app, parent, name, key);
  b.fades.texts.emplace_back(o.getComponent<TextLabel>());
  return o;
}

// A panel with its text, hidden until a state shows it.
SceneObject& panel(Board& b, SceneObject& parent, const char* name, const char* key) {
  SceneObject& p = fadedPicture(b, parent, name, "message_panel", false);
  fadedLabel(b, p, "Text", key);
  return p;
}

// A labelled button calling one of the controller's operations.
void answer(Board& b, SceneObject& prompt, const char* name, const char* key, const char* operation) {
  bindButton(fadedLabel(b, prompt, name, key), b.level, operation);
}

// A check box of a checklist: the controller reads and clears it.
Ref<Toggle> checkBox(Board& b, SceneObject& checklist, const char* name, const char* key) {
  SceneObject& box = fadedPicture(b, checklist, name, "check_box");
  auto& toggle = box.addComponent<Toggle>();
  fadedLabel(b, box, "Text", key);
  return toggle;
}

// A character, hidden until the level brings it on, with its button inside it.
Ref<SceneObject> character(Board& b, const char* name, const char* operation, Vec3 place) {
  SceneObject& who = fadedPicture(b, b.content, name, std::string("character_") + name, false);
  who.setLocalPosition(place);
  bindButton(node(b.app, who, "Button"), b.level, operation);
  return who;
}

// A character's desk: its animator and its messages, each hidden until a state shows it.
SceneObject& desk(Board& b, const char* name, const char* controller, Ref<StateAnimator>& into, Vec3 place) {
  SceneObject& d = node(b.app, b.content, name);
  d.setLocalPosition(place);
  into = animator(b, d, controller);
  return d;
}

// A card lying on the board, off until the level or a clip shows it.
Ref<SceneObject> card(Board& b, SceneObject& parent, const char* name, const char* art) {
  return fadedPicture(b, parent, name, art, false);
}

// An owner: a marker whose button opens the owner's dialog, the dialog (its own panel, with a
// background that grows from nothing), the marker the open dialog goes by, and its trail.
OwnerInfoDialog& owner(Board& b, SceneObject& owners, const char* name, const char* key, Vec3 place) {
  SceneObject& marker = fadedPicture(b, owners, name, "owner_marker");
  marker.setLocalPosition(place);
  auto& button = marker.addComponent<Button>();

  SceneObject& dialogNode = node(b.app, marker, std::string(name) + "Dialog");
  dialogNode.setUiRect(true);
  SceneObject& background = fadedPicture(b, dialogNode, "Background", "dialog_panel");
  background.setLocalScale({0, 0, 0});
  fadedLabel(b, background, "Text", key);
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

  SceneObject& start = panel(b, stage, "StartMsg", "Level3.StartMsg");
  answer(b, start, "Begin", "Level3.Begin", "StartMsgClose");
  SceneObject& hand = fadedPicture(b, stage, "QrHand", "qr_hand", false);
  fadedLabel(b, hand, "Text", "Level3.QrHint");

  SceneObject& input = panel(b, stage, "InputQuestion", "Level3.QDidYouReceiveInput");
  answer(b, input, "Yes", "Common.Yes", "QDidYouReceiveInputYES");
  answer(b, input, "No", "Common.No", "QDidYouReceiveInputNO");
  panel(b, stage, "InputNo", "Level3.QDidYouReceiveInputNO");

  SceneObject& type = panel(b, stage, "ItemType", "Level3.ItemType");
  answer(b, type, "Transaction", "Level3.ItIsTr", "ItIsTr");
  answer(b, type, "Contract", "Level3.ItIsC", "ItIsC");

  SceneObject& trList = panel(b, stage, "TrChecklist", "Level3.TrChecklist");
  level.trCheck1 = checkBox(b, trList, "TrCheck1", "Level3.TrCheck1");
  level.trCheck2 = checkBox(b, trList, "TrCheck2", "Level3.TrCheck2");
  level.trCheck3 = checkBox(b, trList, "TrCheck3", "Level3.TrCheck3");
  level.trCheck4 = checkBox(b, trList, "TrCheck4", "Level3.TrCheck4");
  answer(b, trList, "Proceed", "Level3.Proceed", "ProceedTrClick");
  panel(b, stage, "TrChecklistFalse", "Level3.TrCheckboxesFalse");

  SceneObject& rules = panel(b, stage, "DynRules", "Level3.TrCheckByDynRules");
  answer(b, rules, "Yes", "Common.Yes", "TrCheckByDynRulesYES");
  answer(b, rules, "No", "Common.No", "TrCheckByDynRulesNO");
  panel(b, stage, "DynRulesNo", "Level3.TrCheckByDynRulesNO");

  SceneObject& exists = panel(b, stage, "CExists", "Level3.QCExistsInSRec");
  answer(b, exists, "Yes", "Common.Yes", "QCExistsInSRecYES");
  answer(b, exists, "No", "Common.No", "QCExistsInSRecNO");
  panel(b, stage, "CExistsYes", "Level3.QCExistsInSRecYES");
  panel(b, stage, "CExistsNo", "Level3.QCExistsInSRecNO");

  SceneObject& cList = panel(b, stage, "CChecklist", "Level3.CChecklist");
  level.cCheck1 = checkBox(b, cList, "CCheck1", "Level3.CCheck1");
  level.cCheck2 = checkBox(b, cList, "CCheck2", "Level3.CCheck2");
  level.cCheck3 = checkBox(b, cList, "CCheck3", "Level3.CCheck3");
  answer(b, cList, "Proceed", "Level3.Proceed", "ProceedCClick");
  panel(b, stage, "CChecklistFalse", "Level3.CCheckFalse");
  panel(b, stage, "CCheckTrue", "Level3.CCheckTrue");

  panel(b, stage, "LevelEndMsg", "Level3.LevelEnd");
}

void buildCharacters(Board& b) {
  Level3Controller& level = b.level;
  level.val = character(b, "Validator", "ValClick", {-0.09f, 0.04f, 0});
  level.distr = character(b, "Distributor", "DistrClick", {-0.03f, 0.04f, 0});
  level.rec = character(b, "Recorder", "RecClick", {0.03f, 0.04f, 0});
  level.srec = character(b, "SecondRecorder", "SRecClick", {0.09f, 0.04f, 0});

  SceneObject& valDesk = desk(b, "ValidatorDesk", "Level3Validator", level.animVal, {-0.09f, 0.08f, 0});
  panel(b, valDesk, "Message", "Level3.ValMsg");
  SceneObject& distrDesk =
      desk(b, "DistributorDesk", "Level3Distributor", level.animDistr, {-0.03f, 0.08f, 0});
  panel(b, distrDesk, "TrMessage", "Level3.DistrTrMsg");
  panel(b, distrDesk, "CMessage", "Level3.DistrCMsg");
  SceneObject& recDesk = desk(b, "RecorderDesk", "Level3Recorder", level.animRec, {0.03f, 0.08f, 0});
  panel(b, recDesk, "TrMessage", "Level3.RecTrMsg");
  panel(b, recDesk, "CMessage", "Level3.RecCMsg");
  SceneObject& srecDesk =
      desk(b, "SecondRecorderDesk", "Level3SecondRecorder", level.animSRec, {0.09f, 0.08f, 0});
  panel(b, srecDesk, "TrMessage", "Level3.SRecTrMsg");
  level.sRecTrCardCopy = card(b, srecDesk, "TrCardCopy", "transaction_card_copy");
  level.sRecCCardCopy = card(b, srecDesk, "CCardCopy", "contract_card_copy");
  recDesk.addComponent<Level3RecCCard>().cCard = level.sRecCCardCopy;

  SceneObject& qr = fadedPicture(b, b.content, "QrButton", "qr_code", false);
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

int buildLevel3(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades) {
  auto& level = content.addComponent<Level3Controller>();
  Board b{app, content, level, files, fades};
  fadedPicture(b, content, "Board", "level3_board");
  level.animLvl = animator(b, content, "Level3Level");
  buildStage(b);
  buildCharacters(b);
  buildOwners(b);
  return level.levelNumber();
}

}  // namespace ll::content
