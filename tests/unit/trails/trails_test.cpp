/*
 * Runs the trail components frame by frame on a small scene and checks the points they leave in a
 * LineRenderer. The two trail suites build their scene inside a build scope and let each test
 * adjust the component before its hooks run; the test then starts or toggles the trail, moves the
 * followed object and reads the line. The last suite checks a single tap instead. Timed
 * expectations count frames at 30 a second, so a limit is pinned to the exact frame on which it
 * takes effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/math/quat.h"
#include "engine/render/line_renderer.h"
#include "trails/trail_local.h"
#include "trails/trail_local_owners.h"
#include "trails/trail_test.h"
#include "unit/levels/level_fixture.h"

// Outside namespace ll, so that the suites can be named after the components they test.
namespace {

using ll::Vec3;
using Points = std::vector<Vec3>;

// A home moved and turned away from the origin, so that local and world places differ, holding the
// followed object and the trail's line side by side.
class TrailFixture : public ll::test::LevelFixture {
 protected:
  void addHome() {
    home = &app.createObject("Home");
    home->setPosition({1, 2, 3});
    home->setRotation(ll::fromEuler(0, 90, 0));
    followed = &app.createObject("Dialog", home);
    followed->setLocalPosition({0.5f, 0, 0});
    trailObject = &app.createObject("Trail", home);
    line = &trailObject->addComponent<ll::LineRenderer>();
  }

  // Moves the followed object by `step` along local X and runs a frame.
  void moveBy(float step) {
    // The whole step lands between two frames, so the trail sees one jump: a step of 2 with an
    // increment of 0.5 adds one point, not four.
    followed->setLocalPosition(followed->localPosition() + Vec3{step, 0, 0});
    runFrames(1);
  }

  ll::SceneObject* home = nullptr;
  ll::SceneObject* followed = nullptr;
  ll::SceneObject* trailObject = nullptr;
  ll::LineRenderer* line = nullptr;
};

// --- TrailLocal --------------------------------------------------------------------------------

class TrailLocal : public TrailFixture {
 protected:
  // The configure callback runs last but still inside the scope, so it can override the values set
  // here and options such as startAuto are in place before the component starts. Each call adds
  // another home, so a test that builds in a loop destroys the previous one first.
  ll::TrailLocal& build(const std::function<void(ll::TrailLocal&)>& configure = {}) {
    ll::Application::BuildScope scope(app);
    addHome();
    trail = &trailObject->addComponent<ll::TrailLocal>();
    trail->myLine = *line;
    trail->FollowedObj = *followed;
    trail->Offset = {0, 0.25f, 0};
    trail->distIncrement = 0.5f;
    if (configure) configure(*trail);
    return *trail;
  }

  ll::TrailLocal* trail = nullptr;
};

// The single point is (0.5, 0, 0) plus (0, 0.25, 0) in the parent's space; a world place would
// show up, as the home stands at (1, 2, 3).
TEST_F(TrailLocal, StillFollowedObjectLeavesOnePointAtItsLocalPlacePlusTheOffset) {
  build();
  runFrames(1);
  trail->StartTrail();
  runSeconds(1);
  EXPECT_FALSE(line->useWorldSpace);
  EXPECT_EQ(line->points(), (Points{{0.5f, 0.25f, 0}}));
}

// The comparison is strict: from 0.5 a step of 0.5 covers exactly the increment and adds nothing,
// while 1/1024 more adds a point. All these fractions are exact in binary floating point, so
// rounding cannot decide the outcome and the points can be compared for equality.
TEST_F(TrailLocal, AddsAPointOnlyOnceTheObjectHasMovedFurtherThanTheIncrement) {
  struct Case {
    const char* what;
    float step;
    Points points;
  };
  const std::vector<Case> cases = {
      {"exactly the increment", 0.5f, {{0.5f, 0.25f, 0}}},
      {"a little more", 0.5f + 1.0f / 1024, {{0.5f, 0.25f, 0}, {1.0f + 1.0f / 1024, 0.25f, 0}}},
  };
  build();
  runFrames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous round left the object displaced, and StartTrail takes its first point from
    // wherever the object is.
    followed->setLocalPosition({0.5f, 0, 0});
    trail->StartTrail();
    moveBy(c.step);
    runSeconds(0.5);
    EXPECT_EQ(line->points(), c.points);
    trail->StopTrail();
  }
}

TEST_F(TrailLocal, StopTrailClearsTheLineAndLeavesNothingDrawing) {
  struct Case {
    const char* what;
    bool running;
  };
  const std::vector<Case> cases = {{"stopped trail", false}, {"running trail", true}};
  build();
  runFrames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.running) {
      trail->StartTrail();
      moveBy(2);
    } else {
      // AddPoint fills the line without StartTrail, so this case proves that StopTrail empties it
      // even when no trail is running.
      trail->AddPoint({1, 0, 0});
      trail->AddPoint({2, 0, 0});
    }
    ASSERT_EQ(line->positionCount(), 2);
    trail->StopTrail();
    EXPECT_EQ(line->positionCount(), 0);
    // Steps of 2 are well over the increment, so a trail still running would add a point here.
    moveBy(2);
    moveBy(2);
    EXPECT_EQ(line->positionCount(), 0);
  }
}

TEST_F(TrailLocal, StartingByItselfItStopsAndEmptiesWhenSwitchedOffAndStartsAfreshWhenBackOn) {
  struct Case {
    const char* what;
    std::function<void(ll::TrailLocal&, bool)> switchTo;
  };
  const std::vector<Case> cases = {
      {"component disabled", [](ll::TrailLocal& t, bool on) { t.setEnabled(on); }},
      {"object deactivated", [](ll::TrailLocal& t, bool on) { t.object().setActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build([](ll::TrailLocal& t) { t.startAuto = true; });
    runFrames(1);
    EXPECT_EQ(line->positionCount(), 1);
    moveBy(1);
    moveBy(1);
    ASSERT_EQ(line->positionCount(), 3);

    c.switchTo(*trail, false);
    EXPECT_EQ(line->positionCount(), 0);
    moveBy(1);
    EXPECT_EQ(line->positionCount(), 0) << "stopped";

    c.switchTo(*trail, true);
    // Checked before another frame runs, so the restart has to happen in the switch itself. Three
    // moves of 1, one of them while off, took the object from 0.5 to 3.5: the only point is (3.5,
    // 0.25, 0).
    EXPECT_EQ(line->points(), (Points{followed->localPosition() + Vec3{0, 0.25f, 0}}));
    runSeconds(0.5);
    EXPECT_EQ(line->positionCount(), 1);
    app.destroyNow(*home);
  }
}

// --- TrailLocalOwners --------------------------------------------------------------------------

class TrailLocalOwners : public TrailFixture {
 protected:
  // Only the followed object is set; the line, offset and increment are left to the component.
  ll::TrailLocalOwners& build(const std::function<void(ll::TrailLocalOwners&)>& configure = {}) {
    ll::Application::BuildScope scope(app);
    addHome();
    trail = &trailObject->addComponent<ll::TrailLocalOwners>();
    trail->FollowedObj = *followed;
    if (configure) configure(*trail);
    return *trail;
  }

  bool on() const { return trail->trailState; }

  ll::TrailLocalOwners* trail = nullptr;
};

// UseDelay holds back switching on, not off. The two seconds at the end outlast the one-second
// delay, so a start left pending by the toggle would show.
TEST_F(TrailLocalOwners, DelayedToggleSwitchesARunningTrailOffAtOnce) {
  build([](ll::TrailLocalOwners& t) { t.UseDelay = true; });
  runFrames(1);
  trail->StartTrail();
  moveBy(1);
  ASSERT_EQ(line->positionCount(), 2);

  trail->ChangeTrail();
  EXPECT_FALSE(on());
  EXPECT_EQ(line->positionCount(), 0);
  runSeconds(2);
  EXPECT_FALSE(on());
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(TrailLocalOwners, DelayedToggleSwitchesAStoppedTrailOnASecondLaterUnlessStoppedMeanwhile) {
  struct Case {
    const char* what;
    bool stopAfterHalfASecond;
    bool onAfterASecond;
  };
  const std::vector<Case> cases = {{"left alone", false, true}, {"stopped meanwhile", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build([](ll::TrailLocalOwners& t) { t.UseDelay = true; });
    runFrames(1);
    trail->ChangeTrail();
    // Half a second is 15 frames; the 14 below make 29, and the single one after them reaches 30,
    // the full second.
    runSeconds(0.5);
    EXPECT_FALSE(on());
    if (c.stopAfterHalfASecond) trail->StopTrail();
    runFrames(14);  // 0.9667 s after the toggle
    EXPECT_FALSE(on());
    EXPECT_EQ(line->positionCount(), 0);
    runFrames(1);
    EXPECT_EQ(on(), c.onAfterASecond);
    runSeconds(1);
    EXPECT_EQ(on(), c.onAfterASecond);
    // The object never moves in this test, so a running trail holds just its first point.
    EXPECT_EQ(line->positionCount(), c.onAfterASecond ? 1 : 0);
    app.destroyNow(*home);
  }
}

TEST_F(TrailLocalOwners, ImmediateToggleWithAutoOffSwitchesOffWithAnEmptyLineAfterSixAndAHalfSeconds) {
  build([](ll::TrailLocalOwners& t) { t.UseAutoOff = true; });
  runFrames(1);
  trail->ChangeTrail();
  EXPECT_TRUE(on());
  EXPECT_EQ(line->positionCount(), 1);
  moveBy(1);
  moveBy(1);
  // The two moves ran a frame each, so this reaches frame 194 of the 195 that make 6.5 s.
  runFrames(192);  // 6.5 s after the toggle, less a frame
  EXPECT_TRUE(on());
  EXPECT_EQ(line->positionCount(), 3);
  runFrames(1);
  EXPECT_FALSE(on());
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(TrailLocalOwners, TogglingOffAndOnAgainRestartsTheSixAndAHalfSeconds) {
  build([](ll::TrailLocalOwners& t) { t.UseAutoOff = true; });
  runFrames(1);
  trail->ChangeTrail();
  runSeconds(3);
  trail->ChangeTrail();
  ASSERT_FALSE(on());
  trail->ChangeTrail();
  ASSERT_TRUE(on());
  // The first toggle was 90 frames ago, so its 6.5 s would run out after 105 of these. Staying on
  // through all 194 shows that switching off dropped that timer.
  runFrames(194);  // 6.5 s after the first toggle and well past it, short of 6.5 s after the last
  EXPECT_TRUE(on());
  EXPECT_EQ(line->positionCount(), 1);
  runFrames(1);
  EXPECT_FALSE(on());
}

// --- TrailTest ---------------------------------------------------------------------------------

class TrailTest : public TrailFixture {};

// The home's quarter turn about Y carries the target's local (0, 0, 2) to (2, 0, 0), so its world
// place is (3, 2, 3), clearly apart from the local one.
TEST_F(TrailTest, TapDrawsTheLineBetweenTheTwoObjectsWorldPlacesAndLogsIt) {
  ll::TrailTest* tapped = nullptr;
  ll::SceneObject* target = nullptr;
  {
    ll::Application::BuildScope scope(app);
    addHome();
    target = &app.createObject("Target", home);
    target->setLocalPosition({0, 0, 2});
    tapped = &trailObject->addComponent<ll::TrailTest>();
    tapped->startTransform = *followed;
    tapped->targetTransform = *target;
  }
  line->setPositionCount(2);
  runFrames(1);
  tapped->OnClick();
  ASSERT_EQ(line->positionCount(), 2);
  // Turning by a quaternion rounds, hence the tolerant comparison.
  EXPECT_TRUE(ll::nearlyEqual(line->position(0), followed->position()));
  EXPECT_TRUE(ll::nearlyEqual(line->position(1), target->position()));
  EXPECT_FALSE(ll::nearlyEqual(line->position(1), target->localPosition())) << "world, not local, places";
  EXPECT_EQ(countLog("clickGone"), 1u);
}

}  // namespace
