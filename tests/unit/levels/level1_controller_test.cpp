/*
 * Drives the Level 1 controller by calling its click operations directly and compares the names of
 * the states its animators play. A test builds content with small animator controllers, runs it
 * until the opening message has played, then mixes taps, frame runs and checks. Checks read the
 * plays through take, which moves a cursor per animator, so a play that was read or dropped once
 * is not seen again and the order of takes matters. Time is counted in frames of 1/30 s, which
 * lets a test pin a delay to one frame. TearDown fails a test whose level logged an error.
 */
#include "levels/level1_controller.h"

#include <gtest/gtest.h>

#include <functional>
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

// A controller holding the named states, each a one-second clip carrying its state's name (as in
// the content, so that a saved clip can be replayed as a state), with nowhere to go, and the named
// parameters, all off.
std::shared_ptr<const ll::AnimatorController> controllerWith(const Plays& states, const Plays& params = {}) {
  // The text is in the format that parse reads. For the state End it gains the line "state End
  // clip=End length=1". Idle loops, so an animator that nobody plays stays there and adds nothing
  // to its list of plays.
  std::string text = "controller Test\n";
  for (const std::string& param : params) text += "param " + param + " false\n";
  text += "default Idle\nstate Idle clip=Idle length=1 loop\n";
  for (const std::string& state : states) text += "state " + state + " clip=" + state + " length=1\n";
  return std::make_shared<const ll::AnimatorController>(ll::AnimatorController::parse(text, "test.anim"));
}

// One level's content: the controller on "Content", the stage and the characters' animators on
// its children.
struct Level1 {
  // Plain pointers to objects made through the app. The struct owns nothing, so a copy of it
  // refers to the same level.
  ll::SceneObject* content = nullptr;
  ll::Level1Controller* level = nullptr;
  ll::StateAnimator* stage = nullptr;
  ll::StateAnimator* distributor = nullptr;
  ll::StateAnimator* recorder = nullptr;
  ll::StateAnimator* second = nullptr;  // the second validator; none when left out
};

// One test may build several levels. Takes are keyed by animator, so the plays of an earlier
// case's level do not mix with those of the current one.
class Level1Controller : public ll::test::LevelFixture {
 protected:
  // Widens each test: a tap that asks an animator for a state or parameter its controller lacks
  // fails here, even if the test itself compares other animators. The count is read before the
  // base class tears down.
  void TearDown() override {
    EXPECT_EQ(errorCount(), 0u) << "every state and parameter the level uses must be in its controllers";
    LevelFixture::TearDown();
  }

  Level1 build(bool withSecondValidator = true) {
    // Stays open until build returns, so the animators exist and the controller's references to
    // them are set before the scope closes.
    ll::Application::BuildScope scope(app);
    Level1 l;
    l.content = &app.createObject("Content");
    l.level = &l.content->addComponent<ll::Level1Controller>();
    // These are the names the controller plays on the stage. The list has to grow with the
    // controller, or TearDown reports the missing one.
    const Plays stageStates = {"Start", "End", "EndTap", "LevelEnd", "Reset", "ValidatorMsgOpen",
                               "ValidatorMsgClose", "Question1", "Question1Yes1", "Question1No1",
                               "Question2Yes1", "Question2No", "CloseQuestions1", "CloseQuestions2",
                               "CloseQuestions3"};
    l.stage = &animatorOn(*l.content, "Stage", controllerWith(stageStates, {"IsValidator", "EndAnimPlayed"}));
    l.distributor = &animatorOn(*l.content, "Distributor",
                                controllerWith({"DistributorMsgOpen", "DistributorMsgClose", "Reset"}));
    l.recorder =
        &animatorOn(*l.content, "Recorder", controllerWith({"RecorderMsgOpen", "RecorderMsgClose", "Reset"}));
    l.level->anim = *l.stage;
    l.level->animDistributor = *l.distributor;
    l.level->animRecorder = *l.recorder;
    // When it is left out, animValidator stays unset and the controller has to do without it.
    if (withSecondValidator) {
      // There is no Reset here, unlike for the other two characters: this level's reset passes
      // over the second validator.
      const Plays secondStates = {"ValidatorMsgOpen", "ValidatorMsgClose"};
      l.second = &animatorOn(*l.content, "SecondValidator", controllerWith(secondStates));
      l.level->animValidator = *l.second;
    }
    return l;
  }

  // Built and run until the opening message has played; the plays so far are taken.
  Level1 buildAndStart(bool withSecondValidator = true) {
    Level1 l = build(withSecondValidator);
    // 0.2 s is six frames, enough for the opening message to start. The exact comparison below
    // also shows that the stage played nothing else by then.
    runSeconds(0.2);
    EXPECT_EQ(take(*l.stage), Plays{"Start"});
    takeAll(l);
    return l;
  }

  // The states played on `animator` since the last take.
  Plays take(const ll::StateAnimator& animator) {
    // On the first take the map inserts a cursor of 0, so the whole list is returned. With plays
    // {Start, End} and the cursor at 1, the result is {End} and the cursor moves to 2.
    const Plays& played = animator.playedStates();
    std::size_t& cursor = cursors[&animator];
    Plays out(played.begin() + static_cast<std::ptrdiff_t>(cursor), played.end());
    cursor = played.size();
    return out;
  }
  void takeAll(const Level1& l) {
    for (ll::StateAnimator* animator : {l.stage, l.distributor, l.recorder, l.second}) {
      // The second validator's pointer is null when the level was built without it.
      if (animator) take(*animator);
    }
  }
  // Whether nothing at all was played since the last take.
  bool nothingPlayed(const Level1& l) {
    bool none = true;
    for (ll::StateAnimator* animator : {l.stage, l.distributor, l.recorder, l.second}) {
      // take stands before none because && would skip it once none is false, and the remaining
      // plays would then turn up in the next check. The check therefore consumes what it looks at.
      if (animator) none = take(*animator).empty() && none;
    }
    return none;
  }

  // Number of plays already taken from an animator, used as an index into its playedStates.
  std::map<const ll::StateAnimator*, std::size_t> cursors;

 private:
  ll::StateAnimator& animatorOn(ll::SceneObject& content, const char* name,
                                std::shared_ptr<const ll::AnimatorController> controller) {
    auto& animator = app.createObject(name, &content).addComponent<ll::StateAnimator>();
    animator.controller = std::move(controller);
    return animator;
  }
};

using Click = void (ll::Level1Controller::*)();

// The test's controllers have no transitions, so the stage stays in End and ValidatorMsgOpen is
// not played. The level still counts the message as open after the first tap, which is why the
// second tap closes it.
TEST_F(Level1Controller, ValidatorTapDuringTheOpeningMessagePlaysEndAndTheNextTapClosesItsMessage) {
  Level1 l = buildAndStart();
  l.level->ValidatorBtnClick();
  EXPECT_EQ(take(*l.stage), Plays{"End"}) << "End goes on into the validator's message by itself";
  EXPECT_TRUE(l.stage->GetBool("IsValidator"));
  l.level->ValidatorBtnClick();
  EXPECT_EQ(take(*l.stage), Plays{"ValidatorMsgClose"});
}

// Closing the recorder ends the level once the validator and the distributor have both been
// visited; each case here lacks one of them. The two recorder taps open and close its message.
TEST_F(Level1Controller, ClosingTheRecorderAfterOnlyOneOfValidatorAndDistributorEndsNothing) {
  struct Case {
    const char* what;
    std::vector<Click> taps;
  };
  const std::vector<Case> cases = {
      {"validator during the opening message", {&ll::Level1Controller::ValidatorBtnClick}},
      {"validator after the opening message",
       {&ll::Level1Controller::OnMessageClick, &ll::Level1Controller::ValidatorBtnClick}},
      {"distributor", {&ll::Level1Controller::DistributorClick}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level1 l = buildAndStart();
    for (Click tap : c.taps) (l.level->*tap)();
    l.level->RecorderClick();
    l.level->RecorderClick();
    EXPECT_EQ(take(*l.recorder), (Plays{"RecorderMsgOpen", "RecorderMsgClose"}));
    // This would drop a LevelEnd too, but an ended level plays Reset six seconds later, which the
    // seven seconds below would still catch.
    takeAll(l);
    runSeconds(7);
    EXPECT_TRUE(nothingPlayed(l));
  }
}

// Follows the end to the frame: LevelEnd comes with the closing tap, Reset on frame 180 after it
// and Start on frame 183. The checks just before the last two pin the delays, so a shift of one
// frame fails.
TEST_F(Level1Controller, ClosingTheRecorderAfterBothEndsTheLevelResetsItSixSecondsLaterAndStartsAgain) {
  Level1 l = buildAndStart();
  l.level->ValidatorBtnClick();
  l.level->DistributorClick();
  l.level->RecorderClick();
  // Drops the plays of the opening taps, so the lists below hold just what the closing tap causes.
  takeAll(l);

  l.level->RecorderClick();
  EXPECT_EQ(take(*l.stage), Plays{"LevelEnd"});
  EXPECT_EQ(take(*l.recorder), Plays{"RecorderMsgClose"});
  runFrames(179);  // 6 s at 30 fps, less a frame
  EXPECT_TRUE(nothingPlayed(l));
  runFrames(1);
  EXPECT_EQ(take(*l.stage), Plays{"Reset"});
  EXPECT_EQ(take(*l.distributor), Plays{"Reset"});
  EXPECT_EQ(take(*l.recorder), Plays{"Reset"});
  EXPECT_TRUE(take(*l.second).empty());
  runFrames(2);
  EXPECT_TRUE(nothingPlayed(l));
  runFrames(1);
  EXPECT_EQ(take(*l.stage), Plays{"Start"});
  // The stage was taken on the line above, so this speaks for the other three animators.
  EXPECT_TRUE(nothingPlayed(l));
}

TEST_F(Level1Controller, ValidatorTapFromTheQuestionnaireOpensItsMessageLaterWithoutCountingTowardTheEnd) {
  Level1 l = buildAndStart();
  l.level->OnMessageClick();
  l.level->QrCodeSmileBtn();
  takeAll(l);

  l.level->ValidatorBtnClick();
  EXPECT_EQ(take(*l.stage), Plays{"CloseQuestions1"});
  runFrames(47);
  EXPECT_TRUE(take(*l.stage).empty());
  runFrames(1);  // 1.6 s
  EXPECT_EQ(take(*l.stage), Plays{"ValidatorMsgOpen"});

  l.level->DistributorClick();
  l.level->RecorderClick();
  l.level->RecorderClick();
  runSeconds(7);
  // Searches the full list instead of a take, so a LevelEnd cannot hide behind an earlier take.
  for (const std::string& state : l.stage->playedStates()) EXPECT_NE(state, "LevelEnd");
}

// Looks at the tap itself and at frame 33, which is 1.1 s. With the validator's message open,
// question 1 waits for it to close. Without one it comes at once, and the empty second list shows
// that it is not asked again.
TEST_F(Level1Controller, QrCodeButtonClosesAnOpenValidatorMessageFirstAndAsksQuestion1ASecondLater) {
  struct Case {
    const char* what;
    bool validatorMessageOpen;
    Plays atOnce;
    Plays after1100ms;
  };
  const std::vector<Case> cases = {
      {"validator's message open", true, {"ValidatorMsgClose"}, {"Question1"}},
      {"no message open", false, {"Question1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level1 l = buildAndStart();
    // During the opening message this tap plays End, and the level counts the validator's message
    // as open from then on.
    if (c.validatorMessageOpen) l.level->ValidatorBtnClick();
    takeAll(l);
    l.level->QrCodeSmileBtn();
    EXPECT_EQ(take(*l.stage), c.atOnce);
    runFrames(32);
    EXPECT_TRUE(take(*l.stage).empty());
    runFrames(1);  // 1.1 s
    EXPECT_EQ(take(*l.stage), c.after1100ms);
  }
}

// The button asks question 1 without playing End, although EndAnimPlayed is already on. The
// opening message is still pending, so the distributor's tap plays End first and then closes the
// questionnaire.
TEST_F(Level1Controller, QrCodeButtonLeavesTheOpeningMessageForTheNextCharacterTapToEnd) {
  Level1 l = buildAndStart();
  l.level->QrCodeSmileBtn();
  EXPECT_EQ(take(*l.stage), Plays{"Question1"});
  EXPECT_TRUE(l.stage->GetBool("EndAnimPlayed"));
  l.level->DistributorClick();
  EXPECT_EQ(take(*l.stage), (Plays{"End", "CloseQuestions1"}));
}

// The closing state depends on the answers so far: none gives CloseQuestions1, a no gives
// CloseQuestions2, a no and a yes give CloseQuestions3. A yes to question 1, or no to both,
// finishes the questionnaire and leaves nothing to close.
TEST_F(Level1Controller, ACharacterTapClosesTheQuestionnaireAtTheStageItReached) {
  struct Case {
    const char* what;
    std::vector<Click> answers;
    Plays closing;
  };
  const std::vector<Case> cases = {
      {"question 1 asked", {}, {"CloseQuestions1"}},
      {"question 2 asked after no", {&ll::Level1Controller::Question1No1Click}, {"CloseQuestions2"}},
      {"reply to no, yes",
       {&ll::Level1Controller::Question1No1Click, &ll::Level1Controller::Question2Yes1Click},
       {"CloseQuestions3"}},
      {"answered yes", {&ll::Level1Controller::Question1Yes1Click}, {}},
      {"answered no, no",
       {&ll::Level1Controller::Question1No1Click, &ll::Level1Controller::Question2NoClick},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level1 l = buildAndStart();
    // Ends the opening message first; otherwise the distributor's tap would play End ahead of the
    // closing state.
    l.level->OnMessageClick();
    l.level->QrCodeSmileBtn();
    for (Click answer : c.answers) (l.level->*answer)();
    takeAll(l);
    l.level->DistributorClick();
    EXPECT_EQ(take(*l.stage), c.closing);
    // These taps close and reopen the distributor's message. The stage stays silent because the
    // first tap already closed the questionnaire.
    l.level->DistributorClick();
    l.level->DistributorClick();
    EXPECT_TRUE(take(*l.stage).empty()) << "closed once";
  }
}

TEST_F(Level1Controller, WithoutASecondValidatorItsTapDoesNothing) {
  Level1 l = buildAndStart(false);
  l.level->ValidatorLevel2BtnClick();
  EXPECT_TRUE(nothingPlayed(l));
  EXPECT_EQ(l.level->lastAnim.get(), l.stage);

  // The steps that close the second validator's message pass over it.
  l.level->RecorderClick();
  l.level->QrCodeSmileBtn();
  // Longer than the 1.1 s that question 1 waits after a message was closed, so a second Question1
  // would show in the list.
  runSeconds(2);
  EXPECT_EQ(take(*l.stage), (Plays{"End", "Question1"}));
}

// The steps run on one level and build on each other. The second validator, opened in the third
// step, is still open in the fifth, whose tap closes it and leaves lastAnim on the distributor.
TEST_F(Level1Controller, OpeningMakesACharacterLastAnimatedButClosingTheRecorderOrSecondValidatorDoesNot) {
  struct Step {
    const char* tap;
    Click click;
    // Points to a field of Level1, so the table can be written before the level exists;
    // l.*step.last then gives the animator.
    ll::StateAnimator* Level1::*last;
  };
  const std::vector<Step> steps = {
      {"recorder opens", &ll::Level1Controller::RecorderClick, &Level1::recorder},
      {"recorder closes", &ll::Level1Controller::RecorderClick, &Level1::recorder},
      {"second validator opens", &ll::Level1Controller::ValidatorLevel2BtnClick, &Level1::second},
      {"distributor opens", &ll::Level1Controller::DistributorClick, &Level1::distributor},
      {"second validator closes", &ll::Level1Controller::ValidatorLevel2BtnClick, &Level1::distributor},
      {"validator opens its message", &ll::Level1Controller::ValidatorBtnClick, &Level1::stage},
      {"distributor opens", &ll::Level1Controller::DistributorClick, &Level1::distributor},
      {"distributor closes", &ll::Level1Controller::DistributorClick, &Level1::distributor},
  };
  Level1 l = buildAndStart();
  EXPECT_EQ(l.level->lastAnim.get(), l.stage);
  for (const Step& step : steps) {
    (l.level->*step.click)();
    EXPECT_EQ(l.level->lastAnim.get(), l.*step.last) << step.tap;
  }
}

// The saved names are set by hand so that three are filled at once. The distributor was opened
// last, so its state is replayed, while the other two names are cleared without a play. The second
// call finds them empty.
TEST_F(Level1Controller, RestartAnimatorsReplaysOnlyTheLastOpenedCharactersStateAndOnlyOnce) {
  Level1 l = buildAndStart();
  l.level->DistributorClick();
  l.level->animState = "ValidatorMsgOpen";
  l.level->distState = "DistributorMsgClose";
  l.level->recState = "RecorderMsgOpen";
  takeAll(l);

  l.level->RestartAnimators();
  EXPECT_EQ(take(*l.distributor), Plays{"DistributorMsgClose"});
  EXPECT_TRUE(nothingPlayed(l));
  EXPECT_EQ(l.level->animState, "");
  EXPECT_EQ(l.level->distState, "");
  EXPECT_EQ(l.level->recState, "");

  l.level->RestartAnimators();
  EXPECT_TRUE(nothingPlayed(l));
}

// ResetAnimators saves where each animator is so that RestartAnimators can put it back there.
TEST_F(Level1Controller, ResetThenRestartAnimatorsPutsTheDistributorBackInTheStateItWasIn) {
  Level1 l = buildAndStart();
  l.level->DistributorClick();
  runFrames(1);
  l.level->ResetAnimators();
  l.level->DistributorClick();
  ASSERT_EQ(l.distributor->currentStateName().value_or(""), "DistributorMsgClose");
  takeAll(l);

  l.level->RestartAnimators();
  EXPECT_EQ(take(*l.distributor), Plays{"DistributorMsgOpen"});
  EXPECT_EQ(l.distributor->currentStateName().value_or(""), "DistributorMsgOpen");
}

// ReStart alone does not bring the opening message back; ClearAll has to come first. Whatever
// ClearAll plays is dropped before the restart, so the expected list holds the restart's plays
// alone.
TEST_F(Level1Controller, ReStartPlaysTheOpeningMessageAgainOnlyOnceTheLevelWasCleared) {
  struct Case {
    const char* what;
    bool cleared;
    Plays afterRestart;
  };
  const std::vector<Case> cases = {{"opening message played", false, {}}, {"level cleared", true, {"Start"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level1 l = buildAndStart();
    if (c.cleared) l.level->ClearAll();
    takeAll(l);
    l.level->ReStart();
    runSeconds(0.2);
    EXPECT_EQ(take(*l.stage), c.afterRestart);
  }
}

// The wait is a routine owned by the controller, and deactivating the content removes it. Seven
// seconds pass while it is inactive, more than the six the wait takes, and another second after
// reactivation shows that neither Reset nor Start is made up for.
TEST_F(Level1Controller, DeactivatingTheContentEndsTheWaitBeforeTheLevelStartsAgain) {
  Level1 l = buildAndStart();
  l.level->ValidatorBtnClick();
  l.level->DistributorClick();
  l.level->RecorderClick();
  l.level->RecorderClick();
  // The earlier taps played on the stage too, so just the last play is compared.
  ASSERT_EQ(take(*l.stage).back(), "LevelEnd");
  takeAll(l);

  l.content->setActive(false);
  EXPECT_EQ(app.routines().countOwnedBy(*l.level), 0u);
  runSeconds(7);
  l.content->setActive(true);
  runSeconds(1);
  EXPECT_TRUE(nothingPlayed(l));
}

}  // namespace
