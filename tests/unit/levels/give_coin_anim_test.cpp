/*
 * Runs two coin hand-over components frame by frame and checks at fixed moments what is visible,
 * which object the coin hangs under and which animator states were played. The first component
 * starts its run when it is enabled, the second when Click is called. CoinFixture builds the
 * hidden animated figures and a scaled stage for both suites, and each suite's build wires the
 * component's references before a run can start. The checkpoint tables hold times counted from the
 * start of a run, so their rows must be in ascending order.
 */
#include "levels/give_coin_anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "levels/give_coin_anim_controller.h"
#include "unit/tracking/tracking_fixture.h"

// Outside namespace ll, so that the suites can be named after the components they test.
namespace {

using ll::Vec3;

std::shared_ptr<const ll::AnimatorController> controllerWith(const std::vector<std::string>& states) {
  // Builds the smallest controller text that parses: a looping Idle as the default, then a
  // one-second state with a clip of the same name for each name given.
  std::string text = "controller Test\ndefault Idle\nstate Idle clip=Idle length=1 loop\n";
  for (const std::string& state : states) text += "state " + state + " clip=" + state + " length=1\n";
  return std::make_shared<const ll::AnimatorController>(ll::AnimatorController::parse(text, "test.anim"));
}

std::size_t plays(const ll::StateAnimator& anim, const std::string& state) {
  const auto& played = anim.playedStates();
  // The list holds a state once for each time it was played, so a count of 2 reveals a second run.
  return static_cast<std::size_t>(std::count(played.begin(), played.end(), state));
}

class CoinFixture : public ll::TrackingFixture {
 protected:
  void TearDown() override {
    // Makes an error logged anywhere in a test fail that test. The log is read before the base
    // class tears down.
    for (const ll::LogLine& line : app.log().lines()) EXPECT_NE(line.level, ll::LogLevel::Error) << line.text;
    TrackingFixture::TearDown();
  }

  ll::StateAnimator& animated(const char* name, ll::SceneObject& parent, Vec3 place,
                              const std::vector<std::string>& states) {
    ll::SceneObject& o = app.createObject(name, &parent);
    o.setLocalPosition(place);
    // Figures start hidden; the component under test is what has to show them.
    o.setActive(false);
    auto& anim = o.addComponent<ll::StateAnimator>();
    anim.controller = controllerWith(states);
    return anim;
  }
  // The state's root, away from the origin and scaled, so that local and world places differ.
  ll::SceneObject& stage() {
    ll::SceneObject& o = app.createObject("Stage");
    o.setPosition({0.1f, 0.2f, 0.3f});
    o.setLocalScale({0.01f, 0.01f, 0.01f});
    return o;
  }
};

// --- GiveCoinAnim -------------------------------------------------------------------------------

class GiveCoinAnim : public CoinFixture {
 protected:
  // Built disabled: a test enables it when it means the run to start.
  void build() {
    ll::Application::BuildScope scope(app);
    ll::SceneObject& root = stage();
    handOver = &root.addComponent<ll::GiveCoinAnim>();
    // Being enabled starts a run, and the run needs the references that are set further down.
    // Disabling the component here lets the test pick the moment.
    handOver->setEnabled(false);
    ll::StateAnimator& left = animated("LeftHand", root, {-2, 0, 0}, {"give"});
    ll::StateAnimator& right = animated("RightHand", root, {2, 0, 0}, {"take"});
    leftPlace = &app.createObject("LeftPlace", &left.object());
    leftPlace->setLocalPosition({0.5f, 0.5f, 0});
    rightPlace = &app.createObject("RightPlace", &right.object());
    rightPlace->setLocalPosition({-0.5f, 0.5f, 0});
    // The coin starts elsewhere, hidden.
    coin = &app.createObject("Coin", &root);
    coin->setLocalPosition({0, -3, 0});
    coin->setActive(false);
    handOver->coin = *coin;
    handOver->lHandCoinPlace = *leftPlace;
    handOver->rHandCoinPlace = *rightPlace;
    handOver->lHandAnim = left;
    handOver->rHandAnim = right;
  }
  // Not the opposite of hidden: if only some of the three objects are active, both return false. A
  // figure shown or hidden on its own therefore fails either check.
  bool shown() const {
    return coin->activeSelf() && handOver->lHandAnim->object().activeSelf() &&
           handOver->rHandAnim->object().activeSelf();
  }
  bool hidden() const {
    return !coin->activeSelf() && !handOver->lHandAnim->object().activeSelf() &&
           !handOver->rHandAnim->object().activeSelf();
  }
  void enable() {
    handOver->setEnabled(true);
    // The times passed to runTo count from this moment, so a second run starts again at zero.
    framesSinceEnabled = 0;
  }
  // Up to this many seconds after the enabling, in frames of 1/30 s.
  void runTo(double seconds) {
    // Times are absolute, and only the frames still to go are run, so they must not decrease
    // between calls. Rounding matters: (3.5 - 1/30) * 30 is meant to be 104, but the product may
    // come out slightly lower, and truncating would then give 103.
    const int target = static_cast<int>(std::lround(seconds * 30));
    runFrames(target - framesSinceEnabled);
    framesSinceEnabled = target;
  }

  ll::GiveCoinAnim* handOver = nullptr;
  ll::SceneObject* leftPlace = nullptr;
  ll::SceneObject* rightPlace = nullptr;
  ll::SceneObject* coin = nullptr;
  int framesSinceEnabled = 0;
};

TEST_F(GiveCoinAnim, PutsTheCoinInTheLeftHandAtOnceAndShowsEverythingASecondLater) {
  build();
  runFrames(1);
  enable();
  EXPECT_EQ(coin->parent(), leftPlace);
  EXPECT_EQ(coin->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(hidden());
  struct Checkpoint {
    double at;
    bool shown;
    ll::SceneObject* coinUnder;
    bool played;
  };
  // The rows come in pairs around each change, the frame before it and the frame of it: shown at 1
  // s, coin handed over at 3.5 s, hidden at 7.8 s. The last row looks well past the end, to catch
  // a run that starts again by itself.
  const std::vector<Checkpoint> checkpoints = {
      {29.0 / 30, false, leftPlace, false},
      {1, true, leftPlace, true},
      {3.5 - 1.0 / 30, true, leftPlace, true},
      {3.5, true, rightPlace, true},
      {7.8 - 1.0 / 30, true, rightPlace, true},
      {7.8, false, rightPlace, true},
      {20, false, rightPlace, true},
  };
  for (const Checkpoint& c : checkpoints) {
    SCOPED_TRACE(c.at);
    runTo(c.at);
    EXPECT_TRUE(c.shown ? shown() : hidden());
    EXPECT_EQ(coin->parent(), c.coinUnder);
    EXPECT_EQ(plays(*handOver->lHandAnim, "give"), c.played ? 1u : 0u) << "the run does not repeat";
    EXPECT_EQ(plays(*handOver->rHandAnim, "take"), c.played ? 1u : 0u);
  }
  EXPECT_EQ(coin->localPosition(), (Vec3{0, 0, 0})) << "the coin landed in the right hand";
}

TEST_F(GiveCoinAnim, TheCoinJumpsFromWhereItWasIntoTheRightHandOverTwoSeconds) {
  build();
  runFrames(1);
  enable();
  runTo(3.5);
  ASSERT_EQ(coin->parent(), rightPlace);
  // The places are at x = -1.5 and 1.5 on the stage, 3 units apart, which its scale of 0.01 turns
  // into 0.03 in the world. The coin must still be more than 0.024 from its goal: the jump's first
  // frame covers less than a fifth of the way, while a coin put straight into the hand would be at
  // 0.
  const float apart = ll::distance(leftPlace->position(), rightPlace->position());
  EXPECT_GT(ll::distance(coin->position(), rightPlace->position()), apart * 0.8f)
      << "one frame in, it has only set off from the left hand";
  // The jump lasts from 3.5 to 5.5 s, so this is half of its time, with the coin still in the air.
  runTo(4.5);
  EXPECT_GT(coin->localPosition().y, 0) << "above the straight line, on its way";
  runTo(5.5);
  EXPECT_EQ(coin->localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(GiveCoinAnim, DisabledDuringARunItStopsThereAndEnabledAgainItStartsOver) {
  build();
  runFrames(1);
  enable();
  runTo(2);
  // At 2 s the figures have been shown but the coin has not changed hands. Waiting until 10 s
  // passes both the hand-over at 3.5 s and the hiding at 7.8 s, and neither may happen.
  handOver->setEnabled(false);
  runTo(10);
  EXPECT_TRUE(shown()) << "what was shown stays shown";
  EXPECT_EQ(coin->parent(), leftPlace) << "nothing after the wait happens";

  enable();
  runTo(29.0 / 30);
  // The count still comes from the first run: the new run waits its full second again instead of
  // carrying on from where the old one stopped.
  EXPECT_EQ(plays(*handOver->lHandAnim, "give"), 1u);
  runTo(1);
  EXPECT_EQ(plays(*handOver->lHandAnim, "give"), 2u);
  // Stopped once the coin is on its way: the jump already started runs to its end.
  runTo(4);
  handOver->setEnabled(false);
  runTo(10);
  EXPECT_EQ(coin->parent(), rightPlace);
  EXPECT_EQ(coin->localPosition(), (Vec3{0, 0, 0}));
  // The hiding due at 7.8 s belongs to the stopped run, so it does not come, although the jump did
  // finish.
  EXPECT_TRUE(shown());
  enable();
  EXPECT_EQ(coin->parent(), leftPlace) << "the new run takes the coin back at once";
}

// --- GiveCoinAnimController ---------------------------------------------------------------------

class GiveCoinAnimController : public CoinFixture {
 protected:
  void build() {
    ll::Application::BuildScope scope(app);
    ll::SceneObject& root = stage();
    controller = &root.addComponent<ll::GiveCoinAnimController>();
    ll::StateAnimator& giver = animated("Giver", root, {-3, 0, 0}, {"Come1", "Escape1"});
    ll::StateAnimator& receiver = animated("Receiver", root, {3, 0, 0}, {"Come2", "Escape2"});
    giverArm = &app.createObject("GiverArm", &giver.object());
    receiverArm = &app.createObject("ReceiverArm", &receiver.object());
    receiverArm->setLocalPosition({-1, 1, 0});
    // The coin is a child of the giver's arm and is itself active. It needs no hiding of its own,
    // since it is shown or hidden along with the figure that holds it.
    ll::SceneObject& coin = app.createObject("Coin", giverArm);
    auto& coinAnim = coin.addComponent<ll::StateAnimator>();
    coinAnim.controller = controllerWith({"JumpToArm"});
    controller->person1Anim = giver;
    controller->person1Arm = *giverArm;
    controller->person2Anim = receiver;
    controller->person2Arm = *receiverArm;
    controller->coinAnim = coinAnim;
  }
  ll::SceneObject& coin() { return controller->coinAnim->object(); }
  bool personsShown() const {
    return controller->person1Anim->object().activeSelf() && controller->person2Anim->object().activeSelf();
  }
  std::vector<std::string> playedBy(const ll::StateAnimator& anim) const { return anim.playedStates(); }

  ll::GiveCoinAnimController* controller = nullptr;
  ll::SceneObject* giverArm = nullptr;
  ll::SceneObject* receiverArm = nullptr;
};

TEST_F(GiveCoinAnimController, PlaysTheTwoPersonsAndLeavesTheCoinOnTheReceiversArm) {
  using States = std::vector<std::string>;
  struct Checkpoint {
    int frame;  // after the tap, at 30 frames a second
    bool shown;
    ll::SceneObject* coinUnder;
    States person1, person2, coinStates;
  };
  build();
  runFrames(1);
  controller->Click();
  // Frames 30, 120 and 255, which are 1, 4 and 8.5 s, each have a row for the frame before, so
  // those changes are pinned to the exact frame. The rows at 150 and 159 show what has been
  // reached by then: the coin on the other arm and the first person leaving, then the second.
  const std::vector<Checkpoint> checkpoints = {
      {29, false, giverArm, {}, {}, {}},
      {30, true, giverArm, {"Come1"}, {"Come2"}, {}},
      {119, true, giverArm, {"Come1"}, {"Come2"}, {}},
      {120, true, giverArm, {"Come1"}, {"Come2"}, {"JumpToArm"}},
      {150, true, receiverArm, {"Come1", "Escape1"}, {"Come2"}, {"JumpToArm", "Idle"}},
      {159, true, receiverArm, {"Come1", "Escape1"}, {"Come2", "Escape2"}, {"JumpToArm", "Idle"}},
      {254, true, receiverArm, {"Come1", "Escape1"}, {"Come2", "Escape2"}, {"JumpToArm", "Idle"}},
      {255, false, receiverArm, {"Come1", "Escape1"}, {"Come2", "Escape2"}, {"JumpToArm", "Idle"}},
  };
  int frame = 0;
  for (const Checkpoint& c : checkpoints) {
    SCOPED_TRACE(c.frame);
    // The rows hold frames counted from the tap, so only the difference from the previous row is
    // run.
    runFrames(c.frame - frame);
    frame = c.frame;
    EXPECT_EQ(personsShown(), c.shown);
    EXPECT_EQ(coin().parent(), c.coinUnder);
    EXPECT_EQ(playedBy(*controller->person1Anim), c.person1);
    EXPECT_EQ(playedBy(*controller->person2Anim), c.person2);
    EXPECT_EQ(playedBy(*controller->coinAnim), c.coinStates);
  }
  EXPECT_TRUE(coin().activeSelf()) << "the coin itself is never hidden";
  EXPECT_FALSE(controller->playing);

  // Tapped again after the run: it starts with the coin still on the receiver's arm.
  controller->Click();
  // One second, the moment at which the figures appear. The coin is not taken back to the giver at
  // the start of a run.
  runFrames(30);
  EXPECT_TRUE(personsShown());
  EXPECT_EQ(coin().parent(), receiverArm);
}

TEST_F(GiveCoinAnimController, ATapDuringARunIsDroppedUntilTheRunHasEnded) {
  build();
  runFrames(1);
  controller->Click();
  runSeconds(2);
  controller->Click();
  // Twelve seconds after the first tap. Had the second tap restarted the run or been kept for
  // later, "Come1" would have been played twice by now, since a run takes 8.5 s and plays it after
  // its first second.
  runSeconds(10);
  EXPECT_EQ(plays(*controller->person1Anim, "Come1"), 1u);
  EXPECT_FALSE(personsShown());

  // A run cut short by its object's deactivation ends too: the next tap starts one.
  controller->Click();
  runSeconds(2);
  // Two seconds into the second run, so "Come1" has been played again. Deactivating the object
  // must also clear the playing flag, or each later tap would be dropped.
  controller->object().setActive(false);
  controller->object().setActive(true);
  EXPECT_FALSE(controller->playing);
  controller->Click();
  // Just over the one-second wait before "Come1". The three plays are the full run, the one cut
  // short and this one.
  runSeconds(1.1);
  EXPECT_EQ(plays(*controller->person1Anim, "Come1"), 3u);
}

}  // namespace
