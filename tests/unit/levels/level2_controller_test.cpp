/*
 * Checks what Level 2 adds to tapping characters: owner markers come and go with the messages, a
 * checklist of four boxes is judged, and the second validator takes part in saving, resetting and
 * restarting. Taps are direct calls on the controller, and results are read from the plays, the
 * controller's fields and a dialog flag shared across the app. Because of that flag, the tests
 * that loop over cases deactivate one case's content before building the next. Plays are read
 * through a cursor per animator, so a play once taken is gone for later checks.
 */
#include "levels/level2_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "unit/levels/level_fixture.h"

// Outside namespace ll, so that the suite can be named after the component it tests.
namespace {

using Plays = std::vector<std::string>;
using Click = void (ll::Level2Controller::*)();
using L2 = ll::Level2Controller;

// A controller holding the named states, each a one-second clip named unlike its state, with
// nowhere to go, and the named parameters, all off.
std::shared_ptr<const ll::AnimatorController> controllerWith(const Plays& states, const Plays& params = {}) {
  // Clips get the prefix clip_, so the state End has the clip clip_End and a test can tell which
  // of the two names was saved. In turn, a clip's name cannot be replayed as a state here.
  std::string text = "controller Test\n";
  for (const std::string& param : params) text += "param " + param + " false\n";
  text += "default Idle\nstate Idle clip=clip_idle length=1 loop\n";
  for (const std::string& state : states) text += "state " + state + " clip=clip_" + state + " length=1\n";
  return std::make_shared<const ll::AnimatorController>(ll::AnimatorController::parse(text, "test.anim"));
}

// Points at objects made through the app and owns none of them. The toggles are in the order of
// the conditions, so toggles[0] goes with condition1.
struct Level2 {
  ll::SceneObject* content = nullptr;
  L2* level = nullptr;
  ll::StateAnimator* stage = nullptr;
  ll::StateAnimator* distributor = nullptr;
  ll::StateAnimator* recorder = nullptr;
  ll::StateAnimator* second = nullptr;
  ll::SceneObject* owners = nullptr;
  std::vector<ll::Toggle*> toggles;
};

// The second validator is part of every level built here, so the helpers go through the four
// animators without a null check.
class Level2Controller : public ll::test::LevelFixture {
 protected:
  // A state or parameter that a controller lacks is logged as an error and fails the test here,
  // even when no check looks at that animator.
  void TearDown() override {
    EXPECT_EQ(errorCount(), 0u) << "every state and parameter the level uses must be in its controllers";
    LevelFixture::TearDown();
  }

  Level2 build() {
    // Stays open until the return, so the owners, the dialog and the toggles are wired too before
    // it closes.
    ll::Application::BuildScope scope(app);
    Level2 l;
    l.content = &app.createObject("Content");
    l.level = &l.content->addComponent<L2>();
    // CloseQuestions2level2 stands where Level 1 has CloseQuestions2, and there is no third
    // closing state. Playing one of Level 1's names here would count as an error.
    const Plays stageStates = {"Start", "End", "EndTap", "LevelEnd", "Reset", "ValidatorMsgOpen",
                               "ValidatorMsgClose", "Question1", "Question1Yes1", "Question1No1",
                               "Question2Yes1", "Question2No", "CloseQuestions1", "CloseQuestions2level2"};
    l.stage = &animatorOn(*l.content, "Stage", controllerWith(stageStates, {"IsValidator", "EndAnimPlayed"}));
    l.distributor = &animatorOn(*l.content, "Distributor",
                                controllerWith({"DistributorMsgOpen", "DistributorMsgClose", "Reset"}));
    l.recorder =
        &animatorOn(*l.content, "Recorder", controllerWith({"RecorderMsgOpen", "RecorderMsgClose", "Reset"}));
    // Has a Reset, because this level's reset includes the second validator.
    l.second = &animatorOn(*l.content, "SecondValidator",
                           controllerWith({"Validator2MsgOpen", "Validator2MsgClose", "Reset"}));
    l.level->anim = *l.stage;
    l.level->animDistributor = *l.distributor;
    l.level->animRecorder = *l.recorder;
    l.level->animValidator = *l.second;

    // One owner is enough: the dialogs' ready flag is shared.
    l.owners = &app.createObject("Owners", l.content);
    // Off at first: the owners wait until the opening message is gone.
    l.owners->setActive(false);
    ll::SceneObject& dialogNode = app.createObject("Dialog", l.owners);
    dialogNode.setUiRect(true);
    auto& dialog = dialogNode.addComponent<ll::OwnerInfoDialog>();
    dialog.bgForScale = app.createObject("Background", &dialogNode);
    dialog.end = app.createObject("End", l.owners);
    l.level->owners = *l.owners;
    l.level->ownerControl = dialog;

    ll::SceneObject& checklist = app.createObject("Checklist", l.content);
    const char* checks[] = {"CheckCondition1", "CheckCondition2", "CheckCondition3", "CheckCondition4"};
    for (const char* check : checks) {
      auto& toggle = app.createObject(check, &checklist).addComponent<ll::Toggle>();
      // Binds the toggle to the controller operation of the same name. A change of the toggle
      // calls it and flips the matching condition, which is how clearing a tick also clears its
      // condition.
      toggle.bind(*l.level, check);
      // The controller goes through this list when the QR code button clears the ticks.
      l.level->toggles.emplace_back(toggle);
      l.toggles.push_back(&toggle);
    }
    return l;
  }

  // Built and run until the opening message has played; the plays so far are taken.
  Level2 buildAndStart() {
    Level2 l = build();
    runSeconds(0.2);
    EXPECT_EQ(take(*l.stage), Plays{"Start"});
    takeAll(l);
    return l;
  }

  Plays take(const ll::StateAnimator& animator) {
    // Returns the part of the list past the cursor and moves the cursor to the end. A second take
    // with no play in between is therefore empty.
    const Plays& played = animator.playedStates();
    std::size_t& cursor = cursors[&animator];
    Plays out(played.begin() + static_cast<std::ptrdiff_t>(cursor), played.end());
    cursor = played.size();
    return out;
  }
  void takeAll(const Level2& l) {
    for (ll::StateAnimator* animator : {l.stage, l.distributor, l.recorder, l.second}) take(*animator);
  }
  bool nothingPlayed(const Level2& l) {
    bool none = true;
    for (ll::StateAnimator* animator : {l.stage, l.distributor, l.recorder, l.second}) {
      // take runs first so that && cannot skip it; the later animators' plays are consumed even
      // when an earlier one has already failed the check.
      none = take(*animator).empty() && none;
    }
    return none;
  }
  // True while owner dialogs may open. The flag is looked up by app and not by dialog, so a level
  // left active could change it during the next case.
  bool dialogsReleased() { return ll::OwnerInfoDialog::Done(app); }

  std::map<const ll::StateAnimator*, std::size_t> cursors;

 private:
  ll::StateAnimator& animatorOn(ll::SceneObject& content, const char* name,
                                std::shared_ptr<const ll::AnimatorController> controller) {
    auto& animator = app.createObject(name, &content).addComponent<ll::StateAnimator>();
    animator.controller = std::move(controller);
    return animator;
  }
};

// Two separate switches are followed: whether the owners are on, and whether their dialogs may
// open. The recorder's message turns both off, while the second validator's message and the
// questionnaire leave the owners on and hold back the dialogs. When the second validator's tap
// also closes the recorder's message, the dialogs end up released, although that tap alone blocks
// them.
TEST_F(Level2Controller, OwnersComeAndGoAndTheirDialogsAreBlockedAndReleasedAsTheLevelMovesOn) {
  struct Case {
    const char* what;
    std::vector<Click> taps;
    bool ownersOn;
    bool released;
  };
  const Click msg = &L2::OnMessageClick, rec = &L2::RecorderClick, dist = &L2::DistributorClick,
              val = &L2::ValidatorBtnClick, val2 = &L2::ValidatorLevel2BtnClick, qr = &L2::QrCodeSmileBtn,
              no1 = &L2::Question1No1Click, proceed = &L2::ClickProceed, no2 = &L2::Question2NoClick,
              clear = &L2::ClearAll;
  const std::vector<Case> cases = {
      {"opening message showing", {}, false, true},
      {"opening message tapped away", {msg}, true, true},
      {"opening message ended by a character", {dist}, true, true},
      {"recorder's message open", {msg, rec}, false, false},
      {"recorder's message closed again", {msg, rec, rec}, true, true},
      {"second validator's message open", {msg, val2}, true, false},
      {"second validator's message closing the recorder's", {msg, rec, val2}, true, true},
      {"validator's message closing the recorder's", {msg, rec, val}, true, true},
      {"question 1 asked", {msg, qr}, true, false},
      {"checklist on screen", {msg, qr, no1}, true, false},
      {"checklist judged", {msg, qr, no1, proceed}, true, true},
      {"checklist answered no", {msg, qr, no1, no2}, true, true},
      {"cleared with the recorder's message open", {msg, rec, clear}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level2 l = buildAndStart();
    // A case without taps checks the level as the opening message leaves it.
    for (Click tap : c.taps) (l.level->*tap)();
    EXPECT_EQ(l.owners->activeSelf(), c.ownersOn);
    EXPECT_EQ(dialogsReleased(), c.released);
    l.content->setActive(false);  // this case's level out of the next one's way
  }
}

// The ticks call the controller's operations without going through the toggles, and a call flips
// its condition. In the case ticked twice, condition 2 goes on and off again, so five calls give
// Question2No just as a missing tick does.
TEST_F(Level2Controller, ProceedJudgesTheChecklistByAllFourConditionsAndReleasesTheDialogsEitherWay) {
  struct Case {
    const char* what;
    std::vector<Click> ticks;
    Plays reply;
  };
  const Click c1 = &L2::CheckCondition1, c2 = &L2::CheckCondition2, c3 = &L2::CheckCondition3,
              c4 = &L2::CheckCondition4;
  const std::vector<Case> cases = {
      {"all four", {c1, c2, c3, c4}, {"Question2Yes1"}},
      {"condition 1 missing", {c2, c3, c4}, {"Question2No"}},
      {"condition 2 missing", {c1, c3, c4}, {"Question2No"}},
      {"condition 3 missing", {c1, c2, c4}, {"Question2No"}},
      {"condition 4 missing", {c1, c2, c3}, {"Question2No"}},
      {"one ticked twice", {c1, c2, c2, c3, c4}, {"Question2No"}},
      {"none", {}, {"Question2No"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level2 l = buildAndStart();
    l.level->OnMessageClick();
    l.level->QrCodeSmileBtn();
    l.level->Question1No1Click();
    for (Click tick : c.ticks) (l.level->*tick)();
    // The checklist holds the dialogs back, so the release checked below must come from
    // ClickProceed.
    ASSERT_FALSE(dialogsReleased());
    takeAll(l);

    l.level->ClickProceed();
    EXPECT_EQ(take(*l.stage), c.reply);
    // Judging finishes the questionnaire whatever the reply, so a later character tap has nothing
    // to close.
    EXPECT_EQ(l.level->qrStage, 0);
    EXPECT_TRUE(dialogsReleased());
    l.content->setActive(false);
  }
}

// Conditions follow the toggles through their binding: switching toggle 0 on calls CheckCondition1
// and sets condition1, switching it off calls it again and unsets it. ClearAll leaves both sides
// alone, so they stay in step.
TEST_F(Level2Controller, TheQrCodeButtonClearsTheTicksAndWithThemTheConditionsButAClearKeepsThem) {
  Level2 l = buildAndStart();
  l.toggles[0]->setIsOn(true);
  l.toggles[2]->setIsOn(true);
  EXPECT_TRUE(l.level->condition1);
  EXPECT_TRUE(l.level->condition3);

  l.level->ClearAll();
  EXPECT_TRUE(l.toggles[0]->isOn());
  EXPECT_TRUE(l.level->condition1);
  EXPECT_TRUE(l.level->condition3);

  l.level->QrCodeSmileBtn();
  for (ll::Toggle* toggle : l.toggles) EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(l.level->condition1);
  EXPECT_FALSE(l.level->condition3);
  // Toggle 1 was off before the button. Had it called CheckCondition2 all the same, the flip would
  // have turned condition2 on.
  EXPECT_FALSE(l.level->condition2) << "a toggle already off tells nobody";
}

// Question 1 closes with CloseQuestions1 and the checklist with CloseQuestions2level2.
// Question2Yes1Click replies but keeps the stage, so the checklist's closing is still due after
// it, whereas ClickProceed and a yes to question 1 leave nothing to close.
TEST_F(Level2Controller, ACharacterTapClosesTheQuestionnaireAtTheStageItReached) {
  struct Case {
    const char* what;
    std::vector<Click> answers;
    Plays closing;
  };
  const std::vector<Case> cases = {
      {"question 1 asked", {}, {"CloseQuestions1"}},
      {"checklist on screen", {&L2::Question1No1Click}, {"CloseQuestions2level2"}},
      {"checklist answered yes directly, the stage kept",
       {&L2::Question1No1Click, &L2::Question2Yes1Click},
       {"CloseQuestions2level2"}},
      {"checklist judged", {&L2::Question1No1Click, &L2::ClickProceed}, {}},
      {"answered yes", {&L2::Question1Yes1Click}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level2 l = buildAndStart();
    // Without this the tap below would have the opening message to end as well, and End would join
    // the closing state in the list.
    l.level->OnMessageClick();
    l.level->QrCodeSmileBtn();
    for (Click answer : c.answers) (l.level->*answer)();
    takeAll(l);
    l.level->ValidatorLevel2BtnClick();  // unlike Level 1, the second validator closes it too
    EXPECT_EQ(take(*l.stage), c.closing);
    // Zero in the cases that play nothing too, so a further tap cannot close the questionnaire
    // again.
    EXPECT_EQ(l.level->qrStage, 0);
    l.content->setActive(false);
  }
}

// A tap from the questionnaire opens the validator's message after a delay, which 1.7 s covers.
// The assertion makes sure that the message is really open before the distributor and the recorder
// are visited, so the missing end is not due to a missing message.
TEST_F(Level2Controller, TheValidatorsMessageOpenedFromTheQuestionnaireDoesNotCountTowardTheEnd) {
  Level2 l = buildAndStart();
  l.level->OnMessageClick();
  l.level->QrCodeSmileBtn();
  l.level->ValidatorBtnClick();
  runSeconds(1.7);
  ASSERT_TRUE(l.level->isValidatorDialogOpened);
  l.level->DistributorClick();
  l.level->RecorderClick();
  l.level->RecorderClick();
  runSeconds(7);
  // Searches the plays from the level's start, including those already taken.
  for (const std::string& state : l.stage->playedStates()) EXPECT_NE(state, "LevelEnd");
}

// The recorder's closing tap is the last step of the level. The owners are off with LevelEnd, stay
// off through Reset and Start, and return when the opening message is tapped away.
TEST_F(Level2Controller, TheLevelEndResetsAllFourAnimatorsAndTheOwnersWaitForTheOpeningMessageToGo) {
  Level2 l = buildAndStart();
  l.level->ValidatorBtnClick();
  l.level->DistributorClick();
  l.level->RecorderClick();
  takeAll(l);

  l.level->RecorderClick();
  EXPECT_EQ(take(*l.stage), Plays{"LevelEnd"});
  EXPECT_EQ(take(*l.recorder), Plays{"RecorderMsgClose"});
  EXPECT_FALSE(l.owners->activeSelf()) << "back for the recorder's closing, and away at once for the end";
  runFrames(179);  // 6 s at 30 fps, less a frame
  EXPECT_TRUE(nothingPlayed(l));
  runFrames(1);
  // The four animators share one expectation, so a failure prints the animator's name.
  for (ll::StateAnimator* animator : {l.stage, l.distributor, l.recorder, l.second}) {
    EXPECT_EQ(take(*animator), Plays{"Reset"}) << animator->object().name();
  }
  // Start follows Reset within three frames. The dialogs are released by then, but the owners stay
  // hidden while the message shows.
  runFrames(3);
  EXPECT_EQ(take(*l.stage), Plays{"Start"});
  EXPECT_TRUE(dialogsReleased());
  EXPECT_FALSE(l.owners->activeSelf());
  l.level->OnMessageClick();
  EXPECT_TRUE(l.owners->activeSelf());
}

// The names follow from the two taps. The distributor's tap ends the opening message, which puts
// the stage in End, and the second validator's tap closes the distributor's message. The recorder
// was not played, so its default state's clip is saved. The clip_ prefix shows that clips are
// saved and not states.
TEST_F(Level2Controller, ResetAnimatorsSavesAllFourClipsAndLogsTheSecondValidators) {
  Level2 l = buildAndStart();
  l.level->DistributorClick();
  l.level->ValidatorLevel2BtnClick();
  runFrames(1);
  l.level->ResetAnimators();
  EXPECT_EQ(l.level->animState, "clip_End");
  EXPECT_EQ(l.level->distState, "clip_DistributorMsgClose");
  EXPECT_EQ(l.level->recState, "clip_idle");
  EXPECT_EQ(l.level->valState, "clip_Validator2MsgOpen");
  EXPECT_EQ(countLog("clip_Validator2MsgOpen"), 1u);
}

// In Level 1 closing the second validator leaves lastAnim alone. Here it takes over from the
// distributor, which was opened in between.
TEST_F(Level2Controller, ClosingTheSecondValidatorMakesItLastAnimatedSoRestartReplaysItsStateAlone) {
  Level2 l = buildAndStart();
  l.level->ValidatorLevel2BtnClick();
  l.level->DistributorClick();
  l.level->ValidatorLevel2BtnClick();
  EXPECT_EQ(l.level->lastAnim.get(), l.second);
  // State names are set by hand, since the clip names that ResetAnimators saves are no states of
  // these controllers.
  l.level->animState = "ValidatorMsgOpen";
  l.level->distState = "DistributorMsgOpen";
  l.level->valState = "Validator2MsgOpen";
  takeAll(l);
  // Counted after the taps, so that only lines logged by the restart would change it.
  const std::size_t logLines = app.log().lines().size();

  l.level->RestartAnimators();
  EXPECT_EQ(take(*l.second), Plays{"Validator2MsgOpen"});
  EXPECT_TRUE(nothingPlayed(l));
  EXPECT_EQ(l.level->animState, "");
  EXPECT_EQ(l.level->distState, "");
  EXPECT_EQ(l.level->valState, "");
  EXPECT_EQ(app.log().lines().size(), logLines) << "unlike Level 1, nothing is logged";
  // The first call emptied the saved names, so there is nothing left to replay.
  l.level->RestartAnimators();
  EXPECT_TRUE(nothingPlayed(l));
}

}  // namespace
