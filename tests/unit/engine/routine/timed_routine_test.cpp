/*
 * Runs coroutines owned by probe components through whole frames at a fixed 30 frames per second,
 * and checks when they resume, in what order, and what ends them. The coroutines report by writing
 * to a journal, a vector or a counter that they reach through pointers, and the tests read these
 * after app.runFrame(). A routine runs up to its first wait inside startRoutine and then moves on
 * only when a frame resumes it. Stopping, deactivating or destroying the owner ends its routines,
 * as does an exception that escapes the routine itself.
 */
#include "engine/routine/timed_routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "unit/engine/engine_fixture.h"

namespace ll {
namespace {

using test::EngineTest;
using test::Journal;
using test::Probe;

// Absorbs rounding in summed frame times, yet is far below the 1/30 s frame, so a wait that ends
// one frame off still fails.
constexpr double kTimeTolerance = 1e-6;

// The frame number and time at which a wait ended.
struct Stamp {
  std::uint64_t frame = 0;
  double time = 0;
};

// Routines take everything by value or pointer: a routine outlives the call that made it.

TimedRoutine twoSteps(Journal* journal) {
  journal->push_back("step 1");
  // A wait of 0 still suspends, so what follows runs in the next frame and not in the call that
  // started the routine.
  co_await waitSeconds(0);
  journal->push_back("step 2");
}

TimedRoutine stampAfter(Application* app, std::vector<Stamp>* ends, double seconds) {
  // Only the pointers are kept across this wait, so the application and the vector must outlive
  // the routine.
  co_await waitSeconds(seconds);
  ends->push_back({app->frameCount(), app->time()});
}

// Notes "tick" on its owner every frame, for ever.
TimedRoutine ticker(Probe* owner, std::string name) {
  // The loop has no exit of its own; the routine ends only from outside, for instance when its
  // owner is stopped or deactivated.
  for (;;) {
    co_await waitSeconds(0);
    owner->note(name);
  }
}

TimedRoutine endOfFrameOnce(Probe* owner, std::string name) {
  co_await waitEndOfFrame();
  owner->note(name);
}

// The one it starts at the end of a frame waits for the end of the next one, as it does itself.
TimedRoutine endOfFrameTwice(Probe* owner) {
  co_await waitEndOfFrame();
  owner->note("end of frame");
  // The new routine reaches its wait before this one reaches its second, yet this one is expected
  // to resume first: the order follows when routines were started, not when their waits began.
  owner->startRoutine(endOfFrameOnce(owner, "started at the end of a frame"));
  co_await waitEndOfFrame();
  owner->note("end of next frame");
}

class RoutineTest : public EngineTest {
 protected:
  // One frame lasts 1/30 s, which all the expected frame counts below are worked out from.
  RoutineTest() { app.fixFrameRate(30); }

  // The probe's update runs `body` once, in the next frame.
  void inNextUpdate(Probe& probe, std::function<void(Probe&)> body) {
    // The action stays in place for later frames, so the captured flag lets just the first call
    // through. The lambda has to be mutable to change it.
    probe.actions["update"] = [body = std::move(body), done = false](Probe& p) mutable {
      if (done) return;
      done = true;
      body(p);
    };
  }
  // Returns the lines without those of one hook. The dot is part of the match, so "owner.fixed" is
  // dropped but a note that merely ends in the letters "fixed" is kept.
  Journal without(const Journal& lines, std::string_view hook) {
    Journal out;
    for (const auto& l : lines) {
      if (!l.ends_with("." + std::string(hook))) out.push_back(l);
    }
    return out;
  }

  // Members initialise in the order they are declared, so host must stay above owner, which is
  // attached to it.
  SceneObject& host = app.createObject("Host");
  Probe& owner = addProbe(host, "owner");
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
  // Empties the journal first, because the next check compares the whole of it.
  take();
  owner.startRoutine(twoSteps(&journal));
  EXPECT_EQ(journal, (Journal{"step 1"}));
  app.runFrame();
  // Counted rather than compared as a whole, since the frame also adds the probe's own hook lines.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "step 2"), 1);
}

struct WaitCase {
  double seconds;
  int frames;  // frames after the starting one in which the wait ends
};

class RoutineWaitSeconds : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitSeconds, EndsInTheFirstFrameWhoseTimeReachesTheWaitAndNeverInTheStartingFrame) {
  const WaitCase c = GetParam();
  app.runFrame();
  app.runFrame();  // start at a time that is not 0
  const std::uint64_t startFrame = app.frameCount();
  const double startTime = app.time();
  std::vector<Stamp> ends;
  owner.startRoutine(stampAfter(&app, &ends, c.seconds));

  // Two frames more than the wait needs are run, so a routine that resumed twice would leave a
  // second stamp.
  for (int i = 1; i <= c.frames + 2; ++i) {
    app.runFrame();
    if (i < c.frames) {
      ASSERT_TRUE(ends.empty()) << "ended early, in frame " << i << " after the start";
    }
  }
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].frame, startFrame + static_cast<std::uint64_t>(c.frames));
  EXPECT_NEAR(ends[0].time, startTime + c.frames / 30.0, kTimeTolerance);
  // The slack matters for the wait of 1/30 + 1e-7 s, which ends after one frame and so 1e-7 s
  // short.
  EXPECT_GE(ends[0].time + kTimeTolerance, startTime + c.seconds);
}

// Frames end 0.0333, 0.0667 and 0.1 s after the start, so 0.034 and 0.05 both need two. Waits of
// 0.1 and 0.2 s fall exactly on frames 3 and 6, where rounding in the summed time must not add
// another frame.
INSTANTIATE_TEST_SUITE_P(TimedRoutine, RoutineWaitSeconds,
                         ::testing::Values(WaitCase{0.1, 3}, WaitCase{0.0, 1}, WaitCase{0.001, 1},
                                           WaitCase{1.0 / 30, 1}, WaitCase{1.0 / 30 + 1e-7, 1},
                                           WaitCase{0.034, 2}, WaitCase{0.05, 2}, WaitCase{0.2, 6}));

// Runs a whole frame from inside itself once its wait is over, then notes that it went on.
TimedRoutine runsAFrameInside(Application* app, Probe* owner) {
  // Waiting first moves the nested call out of startRoutine and into a frame that is already
  // running.
  co_await waitSeconds(0);
  app->runFrame();
  owner->note("went on");
}

TEST_F(RoutineTest, AFrameRunFromInsideARoutineIsRefusedAndLoggedAndTheOtherRoutinesGoOn) {
  Probe& other = addProbe(host, "other");
  owner.startRoutine(runsAFrameInside(&app, &owner));
  other.startRoutine(ticker(&other, "tick"));
  // The first frame resumes the routine and triggers the error; the second would expose a repeat,
  // as exactly one error is expected.
  app.runFrame();
  app.runFrame();
  EXPECT_EQ(errorCount(), 1u);
  EXPECT_EQ(errorsWith({"run frames from outside the routines"}).size(), 1u) << "the message says what to do";
  EXPECT_EQ(app.routines().countOwnedBy(owner), 0u) << "the routine ended at the refusal";
  app.runFrame();
  EXPECT_EQ(app.routines().countOwnedBy(other), 1u);
}

TEST_F(RoutineTest, AWaitStartedInsideAFrameNeverEndsInThatFrame) {
  // Routines resume later in the frame than update, so a short wait could end in the same frame.
  app.runFrame();
  const WaitCase cases[] = {{0.1, 3}, {0.0, 1}, {0.001, 1}};
  // A fixed array, so the pointers handed to the routines stay valid while each vector grows.
  std::vector<Stamp> ends[3];
  Stamp start;
  inNextUpdate(owner, [&](Probe& p) {
    // Taken inside the update, so the expected counts start from the frame in which the waits
    // begin.
    start = {app.frameCount(), app.time()};
    for (int i = 0; i < 3; ++i) p.startRoutine(stampAfter(&app, &ends[i], cases[i].seconds));
  });
  // One frame starts the waits, three more finish the longest, and the last two would show a wait
  // that ended twice.
  for (int i = 0; i < 6; ++i) app.runFrame();

  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(ends[i].size(), 1u) << cases[i].seconds;
    EXPECT_EQ(ends[i][0].frame, start.frame + static_cast<std::uint64_t>(cases[i].frames))
        << cases[i].seconds;
    EXPECT_NEAR(ends[i][0].time, start.time + cases[i].frames / 30.0, kTimeTolerance) << cases[i].seconds;
  }
}

TEST_F(RoutineTest, WaitEndOfFrameResumesAfterTheLateCallsOfTheSameFrame) {
  // This probe's late call comes after the owner's, so the end-of-frame note has to follow every
  // object's late call and not just that of its own owner.
  addProbe(app.createObject("Later"), "later");
  app.runFrame();
  inNextUpdate(owner, [](Probe& p) { p.startRoutine(endOfFrameTwice(&p)); });
  take();

  app.runFrame();
  EXPECT_EQ(without(take(), "fixed"),
            (Journal{"owner.update", "later.update", "owner.late", "later.late", "owner.end of frame"}));
  app.runFrame();
  EXPECT_EQ(without(take(), "fixed"),
            (Journal{"owner.update", "later.update", "owner.late", "later.late", "owner.end of next frame",
                     "owner.started at the end of a frame"}));
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted) {
  owner.startRoutine(ticker(&owner, "a"));
  Probe& other = addProbe(app.createObject("Other"), "other");
  other.startRoutine(ticker(&other, "b"));
  // The owner's second routine starts after the other probe's, so the expected order a, b, c shows
  // that routines are not grouped by owner.
  owner.startRoutine(ticker(&owner, "c"));
  take();
  app.runFrame();
  Journal ticks;
  for (const auto& l : journal) {
    if (l == "owner.a" || l == "other.b" || l == "owner.c") ticks.push_back(l);
  }
  EXPECT_EQ(ticks, (Journal{"owner.a", "other.b", "owner.c"}));
}

TEST_F(RoutineTest, StopAllRoutinesEndsThemForGood) {
  std::vector<Stamp> ends;
  // This wait would end in the third frame, well within the ten run after the stop.
  owner.startRoutine(stampAfter(&app, &ends, 0.1));
  owner.startRoutine(ticker(&owner, "tick"));
  Probe& bystander = addProbe(app.createObject("Bystander"), "bystander");
  bystander.startRoutine(ticker(&bystander, "tick"));
  ASSERT_EQ(app.routines().countOwnedBy(owner), 2u);

  owner.stopAllRoutines();
  for (int i = 0; i < 10; ++i) app.runFrame();

  EXPECT_TRUE(ends.empty());
  // The lines of both probes are gathered here, so ten bystander lines, one per frame, also prove
  // that the owner's ticker stayed silent.
  EXPECT_TRUE(linesOf("tick") == (Journal(10, "bystander.tick"))) << "owner's ticker went on";
  EXPECT_EQ(app.routines().countOwnedBy(owner), 0u);
  EXPECT_EQ(app.routines().count(), 1u);
}

struct DeactivateCase {
  const char* name;
  bool ancestor;  // deactivate the grandparent instead of the owner's own object
};

class RoutineDeactivation : public RoutineTest, public ::testing::WithParamInterface<DeactivateCase> {};

TEST_P(RoutineDeactivation, EndsTheRoutinesEvenWhenTheObjectIsActivatedAgain) {
  SceneObject& top = app.createObject("Top");
  SceneObject& mid = app.createObject("Mid", &top);
  SceneObject& leaf = app.createObject("Leaf", &mid);
  Probe& p = addProbe(leaf, "p");
  p.startRoutine(ticker(&p, "tick"));
  std::vector<Stamp> ends;
  p.startRoutine(stampAfter(&app, &ends, 0.1));
  // After one frame the ticker has noted once, while the 0.1 s wait still has two frames to go.
  app.runFrame();
  ASSERT_EQ(linesOf("tick").size(), 1u);

  SceneObject& switched = GetParam().ancestor ? top : leaf;
  switched.setActive(false);
  EXPECT_EQ(app.routines().countOwnedBy(p), 0u) << "ended at once, not at the next frame";
  app.runFrame();
  switched.setActive(true);
  // Six frames would finish the 0.1 s wait and add six ticks if activating the object revived its
  // routines.
  for (int i = 0; i < 6; ++i) app.runFrame();

  EXPECT_EQ(linesOf("tick").size(), 1u);
  EXPECT_TRUE(ends.empty());
}

// The lambda's result becomes part of the test's name, so each case name must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(TimedRoutine, RoutineDeactivation,
                         ::testing::Values(DeactivateCase{"OwnObject", false},
                                           DeactivateCase{"Ancestor", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DestroyCase {
  const char* name;
  bool deferred;
};

class RoutineDestruction : public RoutineTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(RoutineDestruction, EndsTheRoutinesOfTheObjectAndItsChildren) {
  SceneObject& parent = app.createObject("Parent");
  Probe& top = addProbe(parent, "top");
  Probe& below = addProbe(app.createObject("Child", &parent), "below");
  std::vector<Stamp> ends;
  top.startRoutine(stampAfter(&app, &ends, 0.5));
  below.startRoutine(stampAfter(&app, &ends, 0.5));

  if (GetParam().deferred) {
    app.destroy(parent);
  } else {
    app.destroyNow(parent);
  }
  // The 0.5 s waits would end after 15 frames, so 20 are enough to catch a survivor. From here on
  // parent, top and below may refer to destroyed objects, so the checks use only the vector and
  // the application.
  for (int i = 0; i < 20; ++i) app.runFrame();

  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(app.routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(TimedRoutine, RoutineDestruction,
                         ::testing::Values(DestroyCase{"Now", false},
                                           DestroyCase{"AtTheEndOfTheFrame", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TimedRoutine neverAfterDestruction(Probe* owner, Journal* journal) {
  co_await waitSeconds(0);
  // Written straight to the journal and not through the owner, which is gone by the time this line
  // could run.
  journal->push_back("resumed after its owner was destroyed");
  co_await waitSeconds(0);
  owner->note("touched its destroyed owner");
}

TEST_F(RoutineTest, ARoutineStartedWhileItsObjectIsBeingDestroyedNeverResumes) {
  Probe& dying = addProbe(app.createObject("Dying"), "dying");
  // The hook fires during destroyNow, so the routine is started on an owner already being torn
  // down. The journal belongs to the test and outlives both.
  dying.actions["destroyed"] = [this](Probe& p) { p.startRoutine(neverAfterDestruction(&p, &journal)); };
  app.destroyNow(dying.object());
  take();

  app.runFrame();

  EXPECT_EQ(std::count(journal.begin(), journal.end(), "resumed after its owner was destroyed"), 0);
  EXPECT_EQ(app.routines().count(), 0u);
}

// Where the routine is when it stops its owner: inside the startRoutine call, resumed from a timed
// wait, or resumed at the end of a frame.
enum class StopAt { FirstStep, AfterSeconds, AtEndOfFrame };

TimedRoutine stopsItsOwner(Probe* owner, StopAt when) {
  // FirstStep matches neither condition, so the stop then happens before startRoutine has
  // returned.
  if (when == StopAt::AfterSeconds) co_await waitSeconds(0);
  if (when == StopAt::AtEndOfFrame) co_await waitEndOfFrame();
  owner->note("stopping");
  owner->stopAllRoutines();
  owner->startRoutine(ticker(owner, "restarted"));  // started after the stop, so it runs on
  // The running routine was stopped along with its siblings but carries on until it suspends, so
  // this wait is where it ends.
  co_await waitSeconds(0);
  owner->note("resumed after stopping");
}

class RoutineStoppingItsOwner : public RoutineTest, public ::testing::WithParamInterface<StopAt> {};

TEST_P(RoutineStoppingItsOwner, EndsAtItsNextWaitWithItsSiblingsAndLaterRoutinesRunOn) {
  owner.startRoutine(ticker(&owner, "sibling"));
  owner.startRoutine(stopsItsOwner(&owner, GetParam()));
  for (int i = 0; i < 4; ++i) app.runFrame();

  EXPECT_EQ(linesOf("stopping").size(), 1u);
  EXPECT_TRUE(linesOf("resumed after stopping").empty());
  // With FirstStep the sibling is stopped before any frame and never ticks; in the other cases it
  // ticks once, in the first frame.
  EXPECT_LE(linesOf("sibling").size(), 1u) << "the sibling went on after the stop";
  // Started before the first frame it ticks in all four; started during the first frame it ticks
  // in the remaining three.
  EXPECT_GE(linesOf("restarted").size(), 3u);
  EXPECT_EQ(app.routines().countOwnedBy(owner), 1u);
}

INSTANTIATE_TEST_SUITE_P(TimedRoutine, RoutineStoppingItsOwner,
                         ::testing::Values(StopAt::FirstStep, StopAt::AfterSeconds, StopAt::AtEndOfFrame));

// With 0 the exception leaves the first step, inside startRoutine; with 1 it leaves the first
// resume, inside a frame.
TimedRoutine throwsAfter(int frames) {
  for (int i = 0; i < frames; ++i) co_await waitSeconds(0);
  throw std::runtime_error("routine broke");
}

TEST_F(RoutineTest, AnExceptionInARoutineIsLoggedNamingItsOwnerAndTheFrameGoesOn) {
  addProbe(app.createObject("Later"), "later");
  app.runFrame();
  owner.startRoutine(throwsAfter(1));
  // Started after the failing routine, so it resumes later in the same frame and shows that the
  // exception did not cut the others off.
  owner.startRoutine(ticker(&owner, "tick"));
  take();

  EXPECT_NO_THROW(app.runFrame());

  EXPECT_EQ(errorsWith({"Probe on Host", "routine broke"}).size(), 1u);
  EXPECT_EQ(linesOf("tick").size(), 1u) << "the routine after the failing one resumed";
  EXPECT_EQ(linesOf("late"), (Journal{"owner.late", "later.late"}));
  EXPECT_EQ(app.routines().countOwnedBy(owner), 1u);
}

TEST_F(RoutineTest, AnExceptionInTheFirstStepIsLoggedAndStartRoutineReturns) {
  EXPECT_NO_THROW(owner.startRoutine(throwsAfter(0)));
  EXPECT_EQ(errorsWith({"Probe on Host", "routine broke"}).size(), 1u);
  EXPECT_EQ(app.routines().count(), 0u);
}

TEST_F(RoutineTest, StartingARoutineOnAnInactiveObjectIsRefusedWithAnError) {
  SceneObject& parent = app.createObject("Parent");
  Probe& p = addProbe(app.createObject("Child", &parent), "p");
  // Only the parent is switched off. The child's own flag stays on, so the refusal has to look at
  // the whole hierarchy.
  parent.setActive(false);
  take();

  p.startRoutine(twoSteps(&journal));
  app.runFrame();

  // Not even the first step may run, although it normally runs inside the start call.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "step 1"), 0) << "the routine ran";
  EXPECT_EQ(errorsWith({"Parent/Child", "inactive"}).size(), 1u);
  EXPECT_EQ(app.routines().count(), 0u);
}

struct Resumed {
  std::uint64_t frame;
  int index;
  friend bool operator==(const Resumed&, const Resumed&) = default;
};

TimedRoutine recordResume(Application* app, std::vector<Resumed>* resumed, int index, double seconds) {
  co_await waitSeconds(seconds);
  resumed->push_back({app->frameCount(), index});
}

TEST_F(RoutineTest, TenThousandWaitingRoutinesEachResumeOnceInTheirFrameInStartOrder) {
  // Waits of 0, 0.05, 0.1 and 0.15 s end 1, 2, 3 and 5 frames later; most routines end in the
  // same frame, so finished entries pile up while the frame is still resuming others.
  constexpr int kCount = 10'000;
  const double waits[] = {0.0, 0.05, 0.1, 0.15};
  // At 30 frames per second 0.05 s is 1.5 frames and 0.15 s is 4.5, so they round up to 2 and 5.
  const std::uint64_t framesLater[] = {1, 2, 3, 5};
  std::vector<Resumed> resumed;
  std::vector<Resumed> expected;
  for (int i = 0; i < kCount; ++i) {
    owner.startRoutine(recordResume(&app, &resumed, i, waits[i % 4]));
    // These can be compared with frameCount() directly only because no frame has run before the
    // starts; an extra runFrame() above would shift every result.
    expected.push_back({framesLater[i % 4], i});
  }
  // The sort must be stable: it groups by frame and keeps the rising indexes within a frame, which
  // is the start order.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Resumed& a, const Resumed& b) { return a.frame < b.frame; });
  ASSERT_EQ(app.routines().count(), static_cast<std::size_t>(kCount));

  for (int i = 0; i < 8; ++i) app.runFrame();

  ASSERT_EQ(resumed.size(), expected.size());
  EXPECT_TRUE(resumed == expected) << "some routine resumed out of order or in the wrong frame";
  EXPECT_EQ(app.routines().count(), 0u);
  EXPECT_EQ(errorCount(), 0u);
}

TimedRoutine countEvery(std::vector<int>* counts, std::size_t index, double seconds) {
  for (;;) {
    co_await waitSeconds(seconds);
    ++(*counts)[index];
  }
}

TEST_F(RoutineTest, TenThousandRoutinesThatKeepWaitingEachResumeOnEveryPeriod) {
  constexpr std::size_t kCount = 10'000;
  // Sized once before the routines get its address and never resized, so the indexes they hold
  // stay in range.
  std::vector<int> counts(kCount, 0);
  for (std::size_t i = 0; i < kCount; ++i) owner.startRoutine(countEvery(&counts, i, 0.1));

  for (int i = 0; i < 8; ++i) app.runFrame();
  // A period of 0.1 s is three frames, so the counters rise in frames 3, 6 and 9: two after eight
  // frames, three after the ninth.
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 2), static_cast<long>(kCount));
  app.runFrame();
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 3), static_cast<long>(kCount));

  owner.stopAllRoutines();
  EXPECT_EQ(app.routines().count(), 0u);
  // Two more periods pass here, so a routine that survived the stop would raise its count to 5.
  for (int i = 0; i < 6; ++i) app.runFrame();
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 3), static_cast<long>(kCount));
}

}  // namespace
}  // namespace ll
