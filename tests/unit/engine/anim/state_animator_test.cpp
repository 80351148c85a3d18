/*
 * Drives a StateAnimator through whole application frames at a fixed 30 fps and checks its state,
 * how far into that state it is, and which events it fired in which frame. Each test hands
 * makeDoor a controller written as text, steps frames with runFrames, then reads the animator, the
 * probe's calls or the error log. The fixture's pointers refer to the latest door, so makeDoor has
 * to come first, and a test that builds doors in a loop destroys each before the next. Frame count
 * and log belong to the application and run on across those doors.
 */
#include "engine/anim/state_animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/ui/toggle.h"

namespace ll {
namespace {

// Must agree with the rate SetUp fixes, since expected times are written as multiples of it.
constexpr double kFrame = 1.0 / 30;

// Records the operations events call on it, with the frame they were called in.
class EventProbe : public Component {
  LL_COMPONENT(EventProbe)

 public:
  using Call = std::pair<std::uint64_t, std::string>;
  std::vector<Call> calls;
  // Runs inside the event call, after the call is recorded, so a test can change the animator
  // while it is still firing events.
  std::function<void()> onPing;
  // Runs in the probe's own update, which lets a test act on the animator from another component
  // in the middle of a frame.
  std::function<void()> onUpdate;
  int updates = 0;

  void Ping() {
    note("Ping");
    if (onPing) onPing();
  }
  void Say(const std::string& text) { note("Say " + text); }
  void Flag(bool on) { note(on ? "Flag true" : "Flag false"); }
  void Count(int n) { note("Count " + std::to_string(n)); }
  // Throws without a note, so the error log is the one place where this call shows up.
  void Boom() { throw std::runtime_error("boom"); }

  void update() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  void describe(Members& m) override {
    // Events find an operation by the name given here, and the parameter type of the method
    // decides what value the event has to carry: none, text, a bool or a number.
    m.operation("Ping", this, &EventProbe::Ping);
    m.operation("Say", this, &EventProbe::Say);
    m.operation("Flag", this, &EventProbe::Flag);
    m.operation("Count", this, &EventProbe::Count);
    m.operation("Boom", this, &EventProbe::Boom);
  }

 private:
  void note(std::string what) { calls.emplace_back(app().frameCount(), std::move(what)); }
};

std::shared_ptr<const AnimatorController> controllerFrom(const std::string& text) {
  return std::make_shared<const AnimatorController>(AnimatorController::parse(text, "door.anim"));
}

class StateAnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { app.fixFrameRate(30); }

  // "Door" holds, in this order: a toggle (no operation events call), a probe, the animator and a
  // second probe. Built in one scope, so the animator starts on its controller before frame 1.
  StateAnimator& makeDoor(const std::string& controllerText) {
    Application::BuildScope scope(app);
    door = &app.createObject("Door");
    door->addComponent<Toggle>();
    // Added before the animator so that its update comes earlier in the frame; the test of Play
    // from an earlier component depends on this order.
    probe = &door->addComponent<EventProbe>();
    animator = &door->addComponent<StateAnimator>();
    secondProbe = &door->addComponent<EventProbe>();
    animator->controller = controllerFrom(controllerText);
    return *animator;
  }

  void runFrames(int count) {
    for (int i = 0; i < count; ++i) app.runFrame();
  }
  std::string state() const { return animator->currentStateName().value_or("(none)"); }
  // Collects the errors of the application's whole life, so a test that loops over several doors
  // has to compare with the count it had before.
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const LogLine& line : app.log().lines()) {
      if (line.level == LogLevel::Error) out.push_back(line.text);
    }
    return out;
  }

  Application app;
  SceneObject* door = nullptr;
  EventProbe* probe = nullptr;
  StateAnimator* animator = nullptr;
  EventProbe* secondProbe = nullptr;
};

// The order of Opening's transitions matters: the conditional one comes first, because the
// unconditional one after it matches whatever Locked is. The length of 0.45 s is 13.5 frames, so
// the clip ends inside frame 14 and leaves half a frame over.
const std::string kDoor =
    "controller Door\n"
    "param Locked false\n"
    "default Opening\n"
    "state Opening clip=door_opening length=0.45\n"
    "  to Jammed when Locked=true\n"
    "  to Open\n"
    "state Open clip=door_open length=1 loop\n"
    "state Jammed clip=door_jammed length=1\n";

// After 14 frames 0.4667 s have passed, 0.0167 s more than the clip lasts. That rest has to show
// up as the time of the next state; starting the state at zero would lose half a frame at each
// transition.
TEST_F(StateAnimatorTest, TakesTheFirstMatchingTransitionAtTheClipEndCarryingTheTimeLeft) {
  struct Case {
    bool locked;
    std::string next;
    std::string clip;
  };
  const Case cases[] = {{false, "Open", "door_open"}, {true, "Jammed", "door_jammed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    makeDoor(kDoor);
    animator->SetBool("Locked", c.locked);
    runFrames(13);  // 0.433 s
    EXPECT_EQ(state(), "Opening");
    EXPECT_EQ(animator->currentClipName(), "door_opening");
    runFrames(1);  // 0.467 s: 0.017 s into the next state
    EXPECT_EQ(state(), c.next);
    EXPECT_EQ(animator->currentClipName(), c.clip);
    EXPECT_NEAR(animator->stateTime(), 14 * kFrame - 0.45, 1e-9);
    app.destroyNow(*door);
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(StateAnimatorTest, RestartsALoopWithoutAMatchAndHoldsAFinishedClipUntilOneMatches) {
  makeDoor(
      "controller Spinner\n"
      "param Halt false\n"
      "default Spin\n"
      "state Spin clip=spin length=0.5 loop\n"
      "  to Stop when Halt=true\n"
      "state Stop clip=stop length=0.2\n"
      "  to Spin when Halt=false\n");
  // 20 frames are 0.667 s, so with no match at 0.5 s the loop starts over and stands 0.167 s into
  // its second pass.
  runFrames(20);  // 0.667 s: the second pass of the loop
  EXPECT_EQ(state(), "Spin");
  EXPECT_NEAR(animator->stateTime(), 20 * kFrame - 0.5, 1e-9);

  // Set in the middle of a pass: the transition waits for the end of that pass at 1.0 s, frame 30,
  // and does not cut the clip short.
  animator->SetBool("Halt", true);
  runFrames(9);  // 0.967 s
  EXPECT_EQ(state(), "Spin");
  runFrames(1);  // 1.0 s: the second pass ends
  EXPECT_EQ(state(), "Stop");
  // One second is far more than Stop's 0.2 s. Without a matching transition the time stays at the
  // clip's length instead of growing.
  runFrames(30);
  EXPECT_EQ(state(), "Stop");
  EXPECT_DOUBLE_EQ(animator->stateTime(), 0.2);

  animator->SetBool("Halt", false);
  // The finished clip leaves at the start of this update, so Spin receives the whole frame. The
  // time spent waiting at the end of Stop is not carried over.
  runFrames(1);
  EXPECT_EQ(state(), "Spin");
  EXPECT_NEAR(animator->stateTime(), kFrame, 1e-9);
}

// The events are written out of time order on purpose, and the two at 0.2 s must keep the order
// they are written in.
TEST_F(StateAnimatorTest, FiresEventsInTimeOrderOnTheirFrameAndAgainOnEveryLoop) {
  makeDoor(
      "controller Beat\n"
      "default Beat\n"
      "state Beat clip=beat length=0.5 loop\n"
      "  event 0.5 Say end\n"
      "  event 0 Say start\n"
      "  event 0.2 Say middle\n"
      "  event 0.2 Say \"middle again\"\n");
  runFrames(30);
  // At 30 fps the event at 0.2 s falls in frame 6 and the one at 0.5 s in frame 15. The loop
  // starts again in frame 15 as well, so the end event comes before the start event of the new
  // pass. The second pass repeats this 15 frames later, in frames 21 and 30.
  const std::vector<EventProbe::Call> expected = {
      {1, "Say start"},         {6, "Say middle"}, {6, "Say middle again"},
      {15, "Say end"},          {15, "Say start"}, {21, "Say middle"},
      {21, "Say middle again"}, {30, "Say end"},   {30, "Say start"}};
  EXPECT_EQ(probe->calls, expected);
  EXPECT_TRUE(errors().empty());
}

TEST_F(StateAnimatorTest, CallsTheFirstComponentOfItsObjectThatHasTheOperationWithTheEventsValue) {
  makeDoor(
      "controller Door\n"
      "default A\n"
      "state A clip=a length=1\n"
      "  event 0 Ping\n"
      "  event 0 Flag true\n"
      "  event 0 Count 3\n"
      "  event 0 Say \"a b\"\n");
  runFrames(1);
  const std::vector<EventProbe::Call> expected = {
      {1, "Ping"}, {1, "Flag true"}, {1, "Count 3"}, {1, "Say a b"}};
  EXPECT_EQ(probe->calls, expected);
  // Both probes have the operations; the search stops at the first one, so a call is not sent to
  // every component that could take it.
  EXPECT_TRUE(secondProbe->calls.empty());
  EXPECT_TRUE(errors().empty());
}

// Three events fail in different ways: no component has Missing, Boom throws, and Count gets no
// value. Each gives one log line, and Ping, written last, is still called.
TEST_F(StateAnimatorTest, LogsAMissingOrFailingOperationOnceAndTheFrameGoesOn) {
  makeDoor(
      "controller Faulty\n"
      "default Go\n"
      "state Go clip=go length=1\n"
      "  event 0 Missing\n"
      "  event 0 Boom\n"
      "  event 0 Count\n"
      "  event 0 Ping\n");
  // A component on another object; its one update shows that the exception from Boom did not break
  // off the frame.
  EventProbe& later = app.createObject("Later").addComponent<EventProbe>();
  runFrames(1);
  const std::vector<std::string> logged = errors();
  // Stops the test here if the count is off, since the lines below index into the list.
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(
      logged[0],
      "StateAnimator on Door: no component of 'Door' has the operation 'Missing' (event of state 'Go')");
  for (const std::string& line : {logged[1], logged[2]}) {
    EXPECT_NE(line.find("StateAnimator on Door"), std::string::npos) << line;
  }
  EXPECT_NE(logged[1].find("boom"), std::string::npos) << logged[1];
  EXPECT_NE(logged[2].find("must be a number"), std::string::npos) << logged[2];  // Count without its value
  EXPECT_EQ(probe->calls, (std::vector<EventProbe::Call>{{1, "Ping"}}));
  EXPECT_EQ(later.updates, 1);
  // 41 frames are 1.37 s, past the clip's one second, so a state that wrongly started over would
  // log its three errors again.
  runFrames(40);
  EXPECT_EQ(errors().size(), 3u);  // a finished clip does not fire again
}

TEST_F(StateAnimatorTest, LogsAnUnknownStateOrParameterOnceAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(StateAnimator&)> act;
    std::string expected;
  };
  const Case cases[] = {
      {"unknown state", [](StateAnimator& a) { a.Play("Shut"); },
       "StateAnimator on Door: no state 'Shut' in controller 'Door' (door.anim)"},
      {"unknown parameter", [](StateAnimator& a) { a.SetBool("Bolted", true); },
       "StateAnimator on Door: no parameter 'Bolted' in controller 'Door' (door.anim)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDoor(kDoor);
    // Differs from the default false, so a failed call that reset the parameters would be noticed.
    animator->SetBool("Locked", true);
    runFrames(3);
    const double time = animator->stateTime();
    // The log is not emptied between the cases: the second case already starts with the first
    // one's error.
    const std::size_t before = errors().size();
    c.act(*animator);
    const std::vector<std::string> logged = errors();
    ASSERT_EQ(logged.size(), before + 1);
    EXPECT_EQ(logged.back(), c.expected);
    EXPECT_EQ(state(), "Opening");
    EXPECT_DOUBLE_EQ(animator->stateTime(), time);
    EXPECT_TRUE(animator->GetBool("Locked"));
    EXPECT_TRUE(animator->playedStates().empty());
    // The fourth frame brings the time to 4/30 s, so the rejected call did not stop the animator
    // either.
    runFrames(1);
    EXPECT_NEAR(animator->stateTime(), 4 * kFrame, 1e-9);
    app.destroyNow(*door);
  }
}

TEST_F(StateAnimatorTest, RecordsOnlyTheStatesPassedToPlay) {
  makeDoor(kDoor);
  // 20 frames are 0.667 s, past Opening's 0.45 s. The change to Open is the animator's own and
  // must stay out of the record.
  runFrames(20);  // Opening -> Open by transition
  animator->Play("Jammed");
  // No such state exists, so this call leaves no entry.
  animator->Play("Nowhere");
  runFrames(1);
  animator->Play("Opening");
  runFrames(20);  // Opening -> Open again
  EXPECT_EQ(state(), "Open");
  EXPECT_EQ(animator->playedStates(), (std::vector<std::string>{"Jammed", "Opening"}));
  // Rebind resets the playback but keeps the record of what was played.
  animator->Rebind();
  EXPECT_EQ(animator->playedStates().size(), 2u);
}

TEST_F(StateAnimatorTest, PlayStartsTheStateAtZeroAtTheUpdateOfTheFrameItWasCalledIn) {
  const std::string text =
      "controller Door\n"
      "default Idle\n"
      "state Idle clip=idle length=1 loop\n"
      "state Knock clip=knock length=1\n"
      "  event 0 Ping\n";
  struct Case {
    const char* name;
    // The probe updates before the animator. A Play from there is met by the animator's update in
    // the same frame, which leaves the new state at 0. After a Play between frames, the next
    // update advances by a full frame, to 1/30 s. In both cases the event at 0 fires in that
    // frame.
    bool fromEarlierComponent;  // else between frames
    double timeAfterTheFrame;
  };
  const Case cases[] = {{"from an earlier component", true, 0}, {"between frames", false, kFrame}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDoor(text);
    runFrames(2);
    // The number the next runFrame will have. The application lives on between the cases, so this
    // is 3 in the first and 6 in the second.
    const std::uint64_t frame = app.frameCount() + 1;
    if (c.fromEarlierComponent) {
      probe->onUpdate = [&] {
        if (app.frameCount() == frame) animator->Play("Knock");
      };
    } else {
      animator->Play("Knock");
    }
    runFrames(1);
    EXPECT_EQ(state(), "Knock");
    EXPECT_NEAR(animator->stateTime(), c.timeAfterTheFrame, 1e-9);
    EXPECT_EQ(probe->calls, (std::vector<EventProbe::Call>{{frame, "Ping"}}));
    app.destroyNow(*door);
  }
}

// Play switches to Flash at once, and frame 2 ends it and enters Blink, which pings in frames 2, 3
// and 4. A zero-length loop uses up no time, so without a limit of one round per update the
// advance would never finish.
TEST_F(StateAnimatorTest, EndsAZeroLengthStateInTheNextUpdateAndGoesRoundAZeroLengthLoopOncePerFrame) {
  makeDoor(
      "controller Lamp\n"
      "default Idle\n"
      "state Idle clip=idle length=1 loop\n"
      "state Flash clip=flash length=0\n"
      "  to Blink\n"
      "state Blink clip=blink length=0 loop\n"
      "  event 0 Ping\n");
  runFrames(1);
  animator->Play("Flash");
  EXPECT_EQ(state(), "Flash");
  runFrames(3);
  EXPECT_EQ(state(), "Blink");
  EXPECT_EQ(probe->calls, (std::vector<EventProbe::Call>{{2, "Ping"}, {3, "Ping"}, {4, "Ping"}}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(StateAnimatorTest, AnEventThatPlaysOrReplacesTheControllerEndsTheAdvanceThere) {
  const std::string text =
      "controller Door\n"
      "default A\n"
      "state A clip=a length=1\n"
      "  event 0.1 Play B\n"  // the animator's own operation
      "  event 0.1 Ping\n"
      "state B clip=b length=1\n";
  makeDoor(text);
  // Frame 3 reaches 0.1 s, where Play B comes first. The Ping at the same time belongs to the
  // state just left and must not fire, and B stays at 0 until frame 4.
  runFrames(3);
  EXPECT_EQ(state(), "B");
  EXPECT_DOUBLE_EQ(animator->stateTime(), 0);
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_EQ(animator->playedStates(), (std::vector<std::string>{"B"}));
  runFrames(1);
  EXPECT_NEAR(animator->stateTime(), kFrame, 1e-9);
  app.destroyNow(*door);

  // The only owner of the playing controller lets it go inside the event.
  makeDoor(
      "controller Door\n"
      "default A\n"
      "state A clip=a length=1\n"
      "  event 0 Ping\n"
      "  event 0 Ping\n");
  probe->onPing = [&] {
    // The old controller loses its owner here while the animator is still working through that
    // controller's events.
    animator->controller = controllerFrom("controller Gate\ndefault G\nstate G clip=gate length=1\n");
    animator->Rebind();
  };
  runFrames(1);
  // The second Ping belongs to the replaced controller, so the count stays at one.
  EXPECT_EQ(probe->calls.size(), 1u);
  EXPECT_EQ(animator->currentClipName(), "gate");
  EXPECT_TRUE(errors().empty());
}

TEST_F(StateAnimatorTest, HoldsItsPlaceWhileDisabledOrInactiveAndResumesIt) {
  const std::string text =
      "controller Door\n"
      "default A\n"
      "state A clip=a length=1\n"
      "  event 0.5 Ping\n";
  // The lambdas read the fixture's pointers when they are called, so each acts on the door its own
  // case has built.
  const std::pair<const char*, std::function<void(bool)>> cases[] = {
      {"animator disabled", [&](bool on) { animator->setEnabled(on); }},
      {"object inactive", [&](bool on) { door->setActive(on); }},
  };
  for (const auto& [name, setOn] : cases) {
    SCOPED_TRACE(name);
    makeDoor(text);
    // 0 in the first case and 45 in the second, because the frame count runs on.
    const std::uint64_t start = app.frameCount();
    runFrames(10);
    setOn(false);
    runFrames(30);
    EXPECT_NEAR(animator->stateTime(), 10 * kFrame, 1e-9);
    EXPECT_TRUE(probe->calls.empty());
    setOn(true);
    runFrames(5);
    EXPECT_NEAR(animator->stateTime(), 15 * kFrame, 1e-9);
    // The event at 0.5 s needs 15 animated frames. With 10 before the pause, 30 paused and 5 after
    // it, that is the 45th frame of the case.
    EXPECT_EQ(probe->calls, (std::vector<EventProbe::Call>{{start + 45, "Ping"}}));
    app.destroyNow(*door);
  }
}

// The values are checked without another frame, so Rebind has to take effect at once and not at
// the next update.
TEST_F(StateAnimatorTest, RebindRestartsAtTheDefaultStateWithDefaultParameters) {
  makeDoor(kDoor);
  animator->SetBool("Locked", true);
  animator->Play("Open");
  runFrames(4);
  animator->Rebind();
  EXPECT_EQ(state(), "Opening");
  EXPECT_DOUBLE_EQ(animator->stateTime(), 0);
  EXPECT_FALSE(animator->GetBool("Locked"));
}

TEST_F(StateAnimatorTest, ShowsItsStateAndParametersAsMembers) {
  makeDoor(kDoor);
  animator->SetBool("Locked", true);
  runFrames(3);
  Members members;
  animator->describe(members);
  const auto read = [&](const char* name) {
    const Member* m = members.find(name);
    // The fallback text keeps a member that is absent or has no getter apart from one with an
    // empty value.
    return m && m->get ? m->get().toString() : std::string("(missing)");
  };
  EXPECT_EQ(read("controller"), "\"Door\"");
  EXPECT_EQ(read("currentState"), "\"Opening\"");
  EXPECT_EQ(read("currentClip"), "\"door_opening\"");
  EXPECT_EQ(read("stateTime"), Value(animator->stateTime()).toString());
  // A controller parameter appears under its own name, next to the animator's fixed members.
  EXPECT_EQ(read("Locked"), "true");
  EXPECT_EQ(read("enabled"), "true");
  ASSERT_NE(members.findOperation("Play"), nullptr);
  members.findOperation("Play")->call(Value("Open"));
  EXPECT_EQ(state(), "Open");
}

// One frame of 1/30 s would pass through some 3,333 clips of 0.00001 s, going round between On and
// Off.
TEST_F(StateAnimatorTest, AClipFarShorterThanAFrameIsLoggedOnceForAllItsAnimators) {
  const std::string flicker =
      "controller Flicker\n"
      "default On\n"
      "state On clip=on length=0.00001\n"
      "  to Off\n"
      "state Off clip=off length=0.00001\n"
      "  to On\n";
  makeDoor(flicker);
  {
    Application::BuildScope scope(app);
    // Shares the very same controller object, so two animators meet the problem in each of 30
    // frames, yet one line is expected.
    app.createObject("Lamp").addComponent<StateAnimator>().controller = animator->controller;
  }
  runFrames(30);
  const std::vector<std::string> logged = errors();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("clip ends in one frame in controller 'Flicker'"), std::string::npos) << logged[0];
  EXPECT_EQ(app.frameCount(), 30u);
}

}  // namespace
}  // namespace ll
