// Level 2's board content: Level 1's stage and characters with a second validator, a checklist as
// the second question, and the coin owners, whose markers open the owners' dialogs. The stage's
// animator shows the prompts; each character carries its button and its own message animator.

#include "cardinfo/owner_info_dialog.h"
#include "content/scenes/board_builder.h"
#include "content/scenes/node_builder.h"
#include "content/scenes/scenes.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/toggle.h"
#include "levels/level2_controller.h"
#include "trails/trail_local_owners.h"

namespace ll::content {

namespace {

// The pieces every builder below needs: the shared board parts, and this level's controller.
struct Board : BoardBuilder {
  Level2Controller& level;
};

// A checklist entry. The toggle passes its new value, which the check operation ignores: every
// change flips the condition, so the condition follows the tick.
Ref<Toggle> checkBox(Board& b, SceneObject& checklist, const char* name, const char* key, const char* check) {
  SceneObject& box = b.fadedPicture(checklist, name, "check_box");
  auto& toggle = box.addComponent<Toggle>();
  toggle.bind(b.level, check);
  b.fadedLabel(box, "Text", key);
  return toggle;
}

// A character with its button inside it and, unless the stage shows it, its message.
SceneObject& character(Board& b, const char* name, const char* operation, const char* messageKey,
                       Vec3 place) {
  SceneObject& who = b.fadedPicture(b.content, name, std::string("character_") + name);
  who.setLocalPosition(place);
  bindButton(node(b.app, who, "Button"), b.level, operation);
  if (messageKey) b.message(who, "Message", messageKey);
  return who;
}

void buildStage(Board& b) {
  Level2Controller& level = b.level;
  SceneObject& stage = node(b.app, b.content, "Stage");
  level.anim = b.animator(stage, "Level2Stage");

  SceneObject& opening = b.message(stage, "OpeningMessage", "Level2.OpeningMessage");
  bindButton(opening, level, "OnMessageClick");
  b.message(stage, "ValidatorMessage", "Level2.ValidatorMessage");
  b.message(stage, "LevelEndMessage", "Level2.LevelEnd");

  SceneObject& questions = node(b.app, stage, "Questions");
  SceneObject& q1 = b.message(questions, "Question1", "Level2.Question1");
  b.answer(q1, "Yes1", "Common.Yes", "Question1Yes1Click");
  b.answer(q1, "No1", "Common.No", "Question1No1Click");
  b.message(questions, "Reply1Yes", "Level2.Question1Yes");

  SceneObject& checklist = b.message(questions, "Checklist", "Level2.Checklist");
  level.toggles = {
      checkBox(b, checklist, "Check1", "Level2.Check1", "CheckCondition1"),
      checkBox(b, checklist, "Check2", "Level2.Check2", "CheckCondition2"),
      checkBox(b, checklist, "Check3", "Level2.Check3", "CheckCondition3"),
      checkBox(b, checklist, "Check4", "Level2.Check4", "CheckCondition4"),
  };
  b.answer(checklist, "Proceed", "Level2.Proceed", "ClickProceed");
  b.message(questions, "Reply2Yes", "Level2.Question2Yes");
  b.message(questions, "Reply2No", "Level2.Question2No");
}

void buildCharacters(Board& b) {
  Level2Controller& level = b.level;
  character(b, "Validator", "ValidatorBtnClick", nullptr, {-0.09f, 0.04f, 0});
  SceneObject& distributor =
      character(b, "Distributor", "DistributorClick", "Level2.DistributorMessage", {-0.03f, 0.04f, 0});
  level.animDistributor = b.animator(distributor, "Level2Distributor");
  SceneObject& recorder =
      character(b, "Recorder", "RecorderClick", "Level2.RecorderMessage", {0.03f, 0.04f, 0});
  level.animRecorder = b.animator(recorder, "Level2Recorder");
  SceneObject& second = character(b, "SecondValidator", "ValidatorLevel2BtnClick",
                                  "Level2.SecondValidatorMessage", {0.09f, 0.04f, 0});
  level.animValidator = b.animator(second, "Level2SecondValidator");

  SceneObject& qr = b.fadedPicture(b.content, "QrCodeButton", "qr_code_smile");
  qr.setLocalPosition({0, -0.06f, 0});
  bindButton(qr, level, "QrCodeSmileBtn");
}

// An owner: a marker whose button opens the owner's dialog; the dialog is its own panel, with a
// background that grows from nothing; the marker the open dialog goes by; and its trail, beside
// the dialog under the marker, drawing in the marker's space where the dialog's positions are.
OwnerInfoDialog& owner(Board& b, SceneObject& owners, const char* name, const char* key, Vec3 place) {
  SceneObject& marker = b.fadedPicture(owners, name, "owner_marker");
  marker.setLocalPosition(place);
  auto& button = marker.addComponent<Button>();

  // Named after the owner, so that each dialog can be told apart by its node.
  SceneObject& dialogNode = node(b.app, marker, std::string(name) + "Dialog");
  dialogNode.setUiRect(true);
  SceneObject& background = b.fadedPicture(dialogNode, "Background", "dialog_panel");
  background.setLocalScale({0, 0, 0});
  b.fadedLabel(background, "Text", key);
  SceneObject& end = node(b.app, marker, "End");
  end.setLocalPosition({0, -6, 0});  // the open dialog stands at (0, 2, 0), above its marker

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

void buildOwners(Board& b) {
  // Off until the opening message is dismissed.
  SceneObject& owners = node(b.app, b.content, "Owners", false);
  owners.setLocalPosition({0, -0.1f, 0});
  owners.setLocalScale({0.02f, 0.02f, 0.02f});
  b.level.owners = owners;
  b.level.ownerControl = owner(b, owners, "Anna", "Level2.OwnerAnna", {-3, 0, 0});
  owner(b, owners, "Boris", "Level2.OwnerBoris", {0, 0, 0});
  owner(b, owners, "Vera", "Level2.OwnerVera", {3, 0, 0});
}

}  // namespace

void buildLevel2(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades) {
  auto& level = content.addComponent<Level2Controller>();
  Board b{{app, content, level, files, fades}, level};
  b.fadedPicture(content, "Board", "level2_board");
  buildStage(b);
  buildCharacters(b);
  buildOwners(b);
}

}  // namespace ll::content
