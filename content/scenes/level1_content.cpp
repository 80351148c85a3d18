// Level 1's board content: the stage (opening message, validator's message, questionnaire, level
// end) and the three characters plus a second validator, each with its button and its message.

#include "content/scenes/board_builder.h"
#include "levels/level1_controller.h"

namespace ll::content {

namespace {

// A character: its picture, a button inside it, and its message (none: the stage shows it).
SceneObject& character(BoardBuilder& b, const char* name, const char* operation, const char* messageKey) {
  // The name serves twice, as the node's name and in the art's: "Recorder" uses the picture
  // "character_Recorder".
  SceneObject& who = b.fadedPicture(b.content, name, std::string("character_") + name);
  bindButton(node(b.app, who, "Button"), b.controller, operation);
  if (messageKey) b.message(who, "Message", messageKey);
  return who;
}

}  // namespace

// The controller comes first because the builder keeps a reference to it for binding the answers
// and characters. Pictures and labels made through the builder's faded helpers are also recorded
// in `fades`.
void buildLevel1(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades) {
  auto& level = content.addComponent<Level1Controller>();
  BoardBuilder b{app, content, level, files, fades};
  b.fadedPicture(content, "Board", "level1_board");

  SceneObject& stage = node(app, content, "Stage");
  // The messages and questions go under this node, whose animator switches them. The controller
  // name must be listed in sceneAnimators(), otherwise this throws std::logic_error.
  level.anim = b.animator(stage, "Level1Stage");
  bindButton(b.message(stage, "OpeningMessage", "Level1.OpeningMessage"), level, "OnMessageClick");
  b.message(stage, "ValidatorMessage", "Level1.ValidatorMessage");
  b.message(stage, "LevelEndMessage", "Level1.LevelEnd");

  SceneObject& questions = node(app, stage, "Questions");
  SceneObject& q1 = b.message(questions, "Question1", "Level1.Question1");
  b.answer(q1, "Yes1", "Common.Yes", "Question1Yes1Click");
  b.answer(q1, "No1", "Common.No", "Question1No1Click");
  b.message(questions, "Reply1Yes", "Level1.Question1Yes");
  SceneObject& q2 = b.message(questions, "Question2", "Level1.Question2");
  // A No to the first question has no reply panel, unlike Reply1Yes: its reply is a line inside
  // the second question.
  b.fadedLabel(q2, "AfterNo", "Level1.Question1No");
  b.answer(q2, "Yes", "Common.Yes", "Question2Yes1Click");
  b.answer(q2, "No", "Common.No", "Question2NoClick");
  b.message(questions, "Reply2Yes", "Level1.Question2Yes");
  b.message(questions, "Reply2No", "Level1.Question2No");

  // With no message key it gets neither a panel nor an animator of its own; its text is the
  // stage's ValidatorMessage.
  character(b, "Validator", "ValidatorBtnClick", nullptr);
  level.animDistributor = b.animator(character(b, "Distributor", "DistributorClick", "Level1.DistributorMessage"),
                                     "Level1Distributor");
  level.animRecorder =
      b.animator(character(b, "Recorder", "RecorderClick", "Level1.RecorderMessage"), "Level1Recorder");
  // animValidator belongs to the second validator, not to the one above.
  level.animValidator = b.animator(
      character(b, "SecondValidator", "ValidatorLevel2BtnClick", "Level1.SecondValidatorMessage"),
      "Level1SecondValidator");

  // Placed outside the stage, so it does not depend on the stage node being active.
  bindButton(b.fadedPicture(content, "QrCodeButton", "qr_code_smile"), level, "QrCodeSmileBtn");
}

}  // namespace ll::content
