// Level 1's board content: the stage (opening message, validator's message, questionnaire, level
// end) and the three characters plus a second validator, each with its button and its message.

#include "content/scenes/node_builder.h"
#include "content/scenes/scenes.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "engine/ui/active_switch.h"
#include "levels/level1_controller.h"

namespace ll::content {

namespace {

StateAnimator& animator(SceneObject& o, const ContentFiles& files, const char* controller) {
  auto& a = o.addComponent<StateAnimator>();
  a.controller = files.animators->share(controller);
  if (!a.controller) throw std::runtime_error(std::string("no animator controller named ") + controller);
  o.addComponent<ActiveSwitch>();
  return a;
}

// A message panel: hidden until its animator shows it.
SceneObject& message(Application& app, SceneObject& parent, const char* name, const char* key, LevelFades& fades) {
  SceneObject& panel = picture(app, parent, name, "message_panel", false);
  fades.images.emplace_back(panel.getComponent<Image>());
  SceneObject& text = label(app, panel, "Text", key);
  fades.texts.emplace_back(text.getComponent<TextLabel>());
  return panel;
}

// A character: its picture, a button inside it, and its message (none: the stage shows it).
SceneObject& character(Application& app, SceneObject& parent, const char* name, Level1Controller& level,
                       const char* operation, const char* messageKey, LevelFades& fades) {
  SceneObject& who = picture(app, parent, name, std::string("character_") + name);
  fades.images.emplace_back(who.getComponent<Image>());
  bindButton(node(app, who, "Button"), level, operation);
  if (messageKey) message(app, who, "Message", messageKey, fades);
  return who;
}

SceneObject& answer(Application& app, SceneObject& question, const char* name, const char* key,
                    Level1Controller& level, const char* operation) {
  SceneObject& button = label(app, question, name, key);
  bindButton(button, level, operation);
  return button;
}

}  // namespace

void buildLevel1(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades) {
  auto& level = content.addComponent<Level1Controller>();
  SceneObject& board = picture(app, content, "Board", "level1_board");
  fades.images.emplace_back(board.getComponent<Image>());

  SceneObject& stage = node(app, content, "Stage");
  level.anim = animator(stage, files, "Level1Stage");
  SceneObject& opening = message(app, stage, "OpeningMessage", "Level1.OpeningMessage", fades);
  bindButton(opening, level, "OnMessageClick");
  message(app, stage, "ValidatorMessage", "Level1.ValidatorMessage", fades);
  message(app, stage, "LevelEndMessage", "Level1.LevelEnd", fades);

  SceneObject& questions = node(app, stage, "Questions");
  SceneObject& q1 = message(app, questions, "Question1", "Level1.Question1", fades);
  answer(app, q1, "Yes1", "Common.Yes", level, "Question1Yes1Click");
  answer(app, q1, "No1", "Common.No", level, "Question1No1Click");
  message(app, questions, "Reply1Yes", "Level1.Question1Yes", fades);
  SceneObject& q2 = message(app, questions, "Question2", "Level1.Question2", fades);
  label(app, q2, "AfterNo", "Level1.Question1No");
  answer(app, q2, "Yes", "Common.Yes", level, "Question2Yes1Click");
  answer(app, q2, "No", "Common.No", level, "Question2NoClick");
  message(app, questions, "Reply2Yes", "Level1.Question2Yes", fades);
  message(app, questions, "Reply2No", "Level1.Question2No", fades);

  character(app, content, "Validator", level, "ValidatorBtnClick", nullptr, fades);
  SceneObject& distributor =
      character(app, content, "Distributor", level, "DistributorClick", "Level1.DistributorMessage", fades);
  level.animDistributor = animator(distributor, files, "Level1Distributor");
  SceneObject& recorder = character(app, content, "Recorder", level, "RecorderClick", "Level1.RecorderMessage", fades);
  level.animRecorder = animator(recorder, files, "Level1Recorder");
  SceneObject& second =
      character(app, content, "SecondValidator", level, "ValidatorLevel2BtnClick", "Level1.SecondValidatorMessage", fades);
  level.animValidator = animator(second, files, "Level1SecondValidator");

  SceneObject& qrButton = picture(app, content, "QrCodeButton", "qr_code_smile");
  fades.images.emplace_back(qrButton.getComponent<Image>());
  bindButton(qrButton, level, "QrCodeSmileBtn");
}

void buildLevelPlaceholder(Application& app, SceneObject& content, int level, LevelFades& fades) {
  SceneObject& board = picture(app, content, "Board", "level" + std::to_string(level) + "_board");
  fades.images.emplace_back(board.getComponent<Image>());
}

}  // namespace ll::content
