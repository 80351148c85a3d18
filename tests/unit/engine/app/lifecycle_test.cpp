/*
 * Checks when component hooks run: on creation and activation, inside build scopes, from frame to
 * frame, after a hook throws and on destruction. The tests attach probes whose hooks write
 * "label.hook" lines to a shared journal, drive the application by hand with runFrame(), and
 * compare the journal with an expected order. Reading the journal through take() also empties it,
 * so a take() before the step under test discards the lines of the set-up. Where cases differ only
 * in set-up, a parameter struct carries the set-up as a function and one test body serves them
 * all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/component/component.h"
#include "unit/engine/engine_fixture.h"

namespace ll {
namespace {

using test::EngineTest;
using test::Journal;
using test::Probe;

class LifecycleTest : public EngineTest {
 protected:
  // A hook action that acts in the first call only.
  static std::function<void(Probe&)> once(std::function<void(Probe&)> body) {
    // The flag is part of the lambda's own state, which is why the lambda has to be mutable. A
    // copy made before the first call carries its own flag and would act once more.
    return [body = std::move(body), done = false](Probe& p) mutable {
      if (done) return;
      // Set before the body runs, so a body that throws or causes the hook to be called again does
      // not act twice.
      done = true;
      body(p);
    };
  }
  // The journal without fixed steps, whose count per frame depends on the frame rate.
  Journal takeFrameHooks() {
    // Goes through take(), so the journal is empty afterwards and the fixed-step lines left out
    // here are lost.
    Journal out;
    for (auto& line : take()) {
      if (!line.ends_with(".fixed")) out.push_back(std::move(line));
    }
    return out;
  }
};

TEST_F(LifecycleTest, AComponentAddedToAnActiveObjectIsCreatedAndEnabledAtOnce) {
  SceneObject& o = app.createObject("O");
  Probe& p = addProbe(o, "p");
  // The journal is read with no frame run in between, so both hooks must have been called inside
  // addProbe().
  EXPECT_EQ(journal, (Journal{"p.created", "p.enabled"}));
  EXPECT_TRUE(p.created());
  EXPECT_TRUE(p.isActiveAndEnabled());
  // First activation belongs to a frame, and none has run yet.
  EXPECT_FALSE(p.firstActivated());
}

TEST_F(LifecycleTest, InsideABuildScopeHooksWaitForTheOutermostScopeThenRunInCreationOrder) {
  {
    Application::BuildScope outer(app);
    SceneObject& a = app.createObject("A");
    addProbe(a, "a");
    {
      Application::BuildScope inner(app);
      addProbe(app.createObject("B", &a), "b");
    }
    // Closing the inner scope must not release the hooks of either probe, because the outer scope
    // is still open.
    EXPECT_TRUE(journal.empty()) << "the inner scope ran hooks when it closed";
    addProbe(a, "a2");
    EXPECT_TRUE(journal.empty());
  }
  // The order is that of the components, not of their objects: "a2" sits on A, the first object,
  // yet comes after "b" because it was added later.
  EXPECT_EQ(journal,
            (Journal{"a.created", "a.enabled", "b.created", "b.enabled", "a2.created", "a2.enabled"}));
}

TEST_F(LifecycleTest, SceneContentIsCreatedOnlyOnceTheWholeSceneIsBuilt) {
  bool sawLaterObject = false;
  // A separate application, because the scene list has to be set before start(). The flag and the
  // journal that its hooks write to are declared outside it and so outlive it.
  Application scened;
  scened.setScenes({{"main", [&](Application& a) {
                       Probe& first = a.createObject("First").addComponent<Probe>(journal, "first");
                       // Setting the action after addComponent() works because the created hook is
                       // still held back here. Were it run inside addComponent(), the action would
                       // come too late and sawLaterObject would stay false.
                       first.actions["created"] = [&](Probe& p) {
                         sawLaterObject = p.app().findObject("Later") != nullptr;
                       };
                       a.createObject("Later").addComponent<Probe>(journal, "later");
                       EXPECT_TRUE(journal.empty()) << "hooks ran while the scene was being built";
                     }}});
  scened.start(0);
  // "First" looks for an object that the scene function makes after it, so true means that the
  // whole function ran before the first hook.
  EXPECT_TRUE(sawLaterObject);
  EXPECT_EQ(journal, (Journal{"first.created", "first.enabled", "later.created", "later.enabled"}));
}

struct InactiveCase {
  // Becomes part of the test's name, so it must be unique in the suite and made of letters, digits
  // or underscores.
  const char* name;
  // Makes a probe labelled "p" whose object is not active in the scene; returns what to activate.
  std::function<SceneObject&(Application&, Journal&)> make;
};

class CreatedInactive : public LifecycleTest, public ::testing::WithParamInterface<InactiveCase> {};

// Runs the same sequence for each way of being inactive: frames that must leave no trace, the
// first activation, one frame, then a second activation that must not repeat the created hook.
TEST_P(CreatedInactive, GetsOnCreatedAtItsFirstActivationThenFirstActivationNextFrame) {
  SceneObject& toActivate = GetParam().make(app, journal);
  app.runFrame();
  app.runFrame();
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty journal.
  EXPECT_TRUE(journal.empty()) << journal.front();

  // This may be the probe's parent and not its own object; the hooks have to run in both cases.
  toActivate.setActive(true);
  EXPECT_EQ(take(), (Journal{"p.created", "p.enabled"}));
  app.runFrame();
  // The first-activation hook was not among the lines at setActive(true); it comes at the start of
  // the next frame, ahead of the update.
  EXPECT_EQ(takeFrameHooks(), (Journal{"p.first", "p.update", "p.late"}));

  toActivate.setActive(false);
  toActivate.setActive(true);
  EXPECT_EQ(take(), (Journal{"p.disabled", "p.enabled"})) << "onCreated runs once";
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, CreatedInactive,
                         ::testing::Values(InactiveCase{"OwnFlag",
                                                        [](Application& a, Journal& j) -> SceneObject& {
                                                          SceneObject& o = a.createObject("O");
                                                          // The flag has to be cleared before the probe is
                                                          // added; on an active object the created hook would
                                                          // run inside addComponent().
                                                          o.setActive(false);
                                                          o.addComponent<Probe>(j, "p");
                                                          return o;
                                                        }},
                                           InactiveCase{
                                               "UnderAnInactiveParent",
                                               [](Application& a, Journal& j) -> SceneObject& {
                                                 SceneObject& parent = a.createObject("Parent");
                                                 // The child's own flag stays on. Only the parent
                                                 // keeps it inactive, so the parent is what the test
                                                 // must activate.
                                                 parent.setActive(false);
                                                 a.createObject("O", &parent).addComponent<Probe>(j, "p");
                                                 return parent;
                                               }},
                                           InactiveCase{"DeactivatedBeforeItsBuildScopeCloses",
                                                        [](Application& a, Journal& j) -> SceneObject& {
                                                          // Closes when the function returns, after
                                                          // setActive(false) below. The held hooks are then
                                                          // considered for an object that is already inactive,
                                                          // and none may run.
                                                          Application::BuildScope scope(a);
                                                          SceneObject& o = a.createObject("O");
                                                          o.addComponent<Probe>(j, "p");
                                                          o.setActive(false);
                                                          return o;
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, OnEnabledAndOnDisabledRunAtOnceWhenActivityReallyChanges) {
  SceneObject& a = app.createObject("A");
  SceneObject& b = app.createObject("B", &a);
  Probe& p = addProbe(b, "p");
  take();

  // One action on the shared objects and the journal lines it must add; an empty list means that
  // no hook may run.
  struct Step {
    const char* what;
    std::function<void()> act;
    Journal expected;
  };
  // The steps form one sequence, each starting from the state the one before left, so they can't
  // be reordered. For example, steps two to four switch flags while the probe stays inactive and
  // expect nothing; "ancestor on" then makes it active and expects a single "p.enabled".
  const std::vector<Step> steps{
      {"own flag off", [&] { b.setActive(false); }, {"p.disabled"}},
      {"own flag off again", [&] { b.setActive(false); }, {}},
      {"ancestor off while already inactive", [&] { a.setActive(false); }, {}},
      {"own flag on under an inactive ancestor", [&] { b.setActive(true); }, {}},
      {"ancestor on", [&] { a.setActive(true); }, {"p.enabled"}},
      {"ancestor off", [&] { a.setActive(false); }, {"p.disabled"}},
      {"ancestor on again", [&] { a.setActive(true); }, {"p.enabled"}},
      {"component disabled", [&] { p.setEnabled(false); }, {"p.disabled"}},
      {"ancestor off while the component is disabled", [&] { a.setActive(false); }, {}},
      {"ancestor on while the component is disabled", [&] { a.setActive(true); }, {}},
      {"component enabled", [&] { p.setEnabled(true); }, {"p.enabled"}},
      {"moved under an inactive parent",
       [&] {
         SceneObject& off = app.createObject("Off");
         off.setActive(false);
         // No flag of the probe, of B or of A changes here. The move alone makes B inactive, and
         // that has to count as a change of activity.
         b.setParent(&off);
       },
       {"p.disabled"}},
      {"moved back to the root", [&] { b.setParent(nullptr); }, {"p.enabled"}},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(take(), step.expected) << step.what;
    // Checked after each step: the probe's state is its own enabled flag combined with the
    // activity of its object in the hierarchy.
    EXPECT_EQ(p.isActiveAndEnabled(), b.activeInHierarchy() && p.enabled()) << step.what;
  }
}

TEST_F(LifecycleTest, OnFirstActivatedRunsOnceInTheFirstFrameBeforeTheFirstUpdate) {
  Probe& p = addProbe(app.createObject("O"), "p");
  take();
  app.runFrame();
  app.runFrame();
  Journal frames = take();
  // Fatal on failure, because front() on an empty journal below would be undefined behaviour.
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "p.first") << "a frame hook ran before onFirstActivated";
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "p.first"), 1);
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "p.update"), 2);

  // Disabling and enabling again must not bring back the first-activation hook. The journal was
  // emptied by the last take(), so the count below covers only these two calls and the frame after
  // them.
  p.setEnabled(false);
  p.setEnabled(true);
  app.runFrame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.first"), 0);
}

TEST_F(LifecycleTest, ADisabledComponentIsFirstActivatedInTheFrameAfterItIsEnabled) {
  Probe& p = addProbe(app.createObject("O"), "p");
  // The probe was created and enabled when it was added, but is switched off before any frame.
  // Having been enabled once is not enough: the first activation must wait for a frame in which
  // the probe is enabled.
  p.setEnabled(false);
  app.runFrame();
  take();
  app.runFrame();
  EXPECT_TRUE(takeFrameHooks().empty());

  p.setEnabled(true);
  EXPECT_EQ(take(), (Journal{"p.enabled"}));
  app.runFrame();
  EXPECT_EQ(takeFrameHooks(), (Journal{"p.first", "p.update", "p.late"}));
}

struct LateStarterCase {
  const char* name;
  bool addedDuringUpdate;  // else: an inactive object created earlier is activated during update
};

class LateStarter : public LifecycleTest, public ::testing::WithParamInterface<LateStarterCase> {};

// A probe that becomes active in the middle of a frame gets its created and enabled hooks at once,
// but no update or late update in that frame. In the next frame its first activation comes before
// all updates, even that of the older trigger.
TEST_P(LateStarter, IsFirstActivatedAndUpdatedOnlyInTheNextFrame) {
  Probe& trigger = addProbe(app.createObject("Trigger"), "trigger");
  SceneObject& target = app.createObject("Target");
  if (!GetParam().addedDuringUpdate) {
    target.setActive(false);
    addProbe(target, "p");  // after the trigger in creation order, so the update loop would reach it
  }
  // Gets the trigger's own first activation out of the way, so that its line does not show up in
  // the frames compared below.
  app.runFrame();
  // The trigger updates in both compared frames. Without once(), the second one would add another
  // probe in the "AddedDuringUpdate" case.
  trigger.actions["update"] = once([&](Probe&) {
    if (GetParam().addedDuringUpdate) {
      addProbe(target, "p");
    } else {
      target.setActive(true);
    }
  });
  take();

  app.runFrame();
  // "p.created" follows "trigger.update" because a probe writes its line before it runs its
  // action.
  EXPECT_EQ(takeFrameHooks(), (Journal{"trigger.update", "p.created", "p.enabled", "trigger.late"}));
  app.runFrame();
  EXPECT_EQ(takeFrameHooks(), (Journal{"p.first", "trigger.update", "p.update", "trigger.late", "p.late"}));
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, LateStarter,
                         ::testing::Values(LateStarterCase{"ActivatedDuringUpdate", false},
                                           LateStarterCase{"AddedDuringUpdate", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, PerFrameCallsFollowComponentCreationOrderAcrossDestructions) {
  // Objects are made in one order and given components in another: the components' order counts.
  SceneObject& x = app.createObject("X");
  SceneObject& y = app.createObject("Y");
  std::vector<std::string> expected;
  std::vector<SceneObject*> doomed;
  // Of each ten components, the first seven are destroyed later: 84 of the 120 go and 36 stay.
  // Hosts alternate between the two parents, odd numbers under X and even ones under Y, so a walk
  // through the hierarchy would give a different order from the expected one.
  for (int i = 0; i < 120; ++i) {
    const std::string label = "c" + std::to_string(i);
    SceneObject& host = app.createObject(label, i % 2 ? &x : &y);
    addProbe(host, label);
    if (i % 10 < 7) {
      doomed.push_back(&host);
    } else {
      expected.push_back(label + ".update");
    }
  }
  // Y is the second object made, but this component is the last one made, so its update must come
  // last. With the 36 survivors it makes 37 expected lines.
  addProbe(y, "last");
  expected.push_back("last.update");
  app.runFrame();
  for (SceneObject* o : doomed) app.destroyNow(*o);
  app.runFrame();  // ends with the component list compacted
  take();

  app.runFrame();
  EXPECT_EQ(linesOf("update"), expected);
}

class ThrowingHook : public LifecycleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrowingHook, IsLoggedNamingTheComponentAndTheOthersStillRun) {
  const std::string hook = GetParam();
  // The number of fixed steps depends on the frame rate. A set rate keeps the check for
  // "after.fixed" at the end from depending on how fast the test runs.
  app.fixFrameRate(30);
  addProbe(app.createObject("Before"), "before");
  // Held by pointer so that it can be closed in mid-test by reset() and not at the end of a block.
  auto scope = std::make_unique<Application::BuildScope>(app);  // so the action is set before onCreated
  Probe& thrower = addProbe(app.createObject("Thrower"), "thrower");
  thrower.actions[hook] = [hook](Probe&) { throw std::runtime_error(hook + " broke"); };
  addProbe(app.createObject("After"), "after");
  // Closing the scope runs the created and enabled hooks, so for those two parameters the
  // exception is thrown here. For the others it comes in the frames below.
  EXPECT_NO_THROW(scope.reset());
  // Drops the lines written while the scope closed, so the counts below cover exactly two frames.
  take();

  EXPECT_NO_THROW(app.runFrame());
  EXPECT_NO_THROW(app.runFrame());

  // A lower bound, because a hook that runs in several frames, such as the update, throws and is
  // logged each time.
  EXPECT_GE(errorsWith({"Probe on Thrower", hook + " broke"}).size(), 1u);
  EXPECT_EQ(errorsWith({"Probe on Before"}).size() + errorsWith({"Probe on After"}).size(), 0u);
  // "thrower.update" must appear twice even when the update itself throws: the line is written
  // before the action, and a failure does not switch the component off for the next frame.
  for (const char* line : {"before.update", "thrower.update", "after.update", "after.late"}) {
    EXPECT_EQ(std::count(journal.begin(), journal.end(), line), 2) << line;
  }
  EXPECT_GE(std::count(journal.begin(), journal.end(), "after.fixed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, ThrowingHook,
                         ::testing::Values("created", "enabled", "first", "fixed", "update", "late"));

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameThenDisablesAndDestroys) {
  Probe& killer = addProbe(app.createObject("Killer"), "killer");
  SceneObject& victim = app.createObject("Victim");
  addProbe(victim, "victim");
  // Created after the victim, so its late update shows the state once the victim's own hooks for
  // the frame have run.
  Probe& witness = addProbe(app.createObject("Witness"), "witness");
  Ref<SceneObject> victimRef(victim);
  app.runFrame();

  bool aliveInLateUpdate = false;
  // The killer updates before the victim, so the "victim.update" line expected below is written
  // after destroy() was called.
  killer.actions["update"] = once([&](Probe& p) { p.app().destroy(victim); });
  witness.actions["late"] =
      once([&](Probe&) { aliveInLateUpdate = victimRef && victimRef->name() == "Victim"; });
  take();

  app.runFrame();
  EXPECT_TRUE(aliveInLateUpdate);
  // The victim completes its update and late update. Its disabled and destroyed hooks come after
  // the late updates of all three probes.
  EXPECT_EQ(takeFrameHooks(),
            (Journal{"killer.update", "victim.update", "witness.update", "killer.late", "victim.late",
                     "witness.late", "victim.disabled", "victim.destroyed"}));
  EXPECT_TRUE(victimRef.isNone());
}

TEST_F(LifecycleTest, DestroyCalledBetweenFramesTakesEffectAtTheEndOfTheNextFrame) {
  SceneObject& o = app.createObject("O");
  addProbe(o, "p");
  Ref<SceneObject> ref(o);
  app.runFrame();
  app.destroy(o);
  // Nothing has happened to the object yet; the reference turns to none once the next frame has
  // ended.
  EXPECT_TRUE(ref);
  take();
  app.runFrame();
  EXPECT_EQ(takeFrameHooks(), (Journal{"p.update", "p.late", "p.disabled", "p.destroyed"}));
  EXPECT_TRUE(ref.isNone());
}

struct DestroyCase {
  const char* name;
  bool inactiveBeforeAdd;
  // May be empty, which means that nothing happens between adding the probe and destroying it.
  std::function<void(SceneObject&, Probe&)> afterAdd;
  Journal expected;
};

class DestroyHooks : public LifecycleTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyHooks, RunOnDisabledThenOnDestroyedForWhatWasReported) {
  SceneObject& parent = app.createObject("Parent");
  SceneObject& o = app.createObject("O", &parent);
  if (GetParam().inactiveBeforeAdd) o.setActive(false);
  Probe& p = addProbe(o, "p");
  // Calling an empty std::function would throw std::bad_function_call.
  if (GetParam().afterAdd) GetParam().afterAdd(o, p);
  take();

  // Destroys the parent and not the probe's own object, so the hooks must also reach components
  // further down the hierarchy.
  app.destroyNow(parent);

  EXPECT_EQ(take(), GetParam().expected);
}

// The disabled hook is due only if the probe was active and enabled at that moment, and the
// destroyed hook only if its created hook had run. A probe that was never active therefore leaves
// no line at all.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, DestroyHooks,
    ::testing::Values(DestroyCase{"ActiveAndEnabled", false, {}, {"p.disabled", "p.destroyed"}},
                      DestroyCase{"ComponentDisabled",
                                  false,
                                  [](SceneObject&, Probe& p) { p.setEnabled(false); },
                                  {"p.destroyed"}},
                      DestroyCase{"DeactivatedAfterCreation",
                                  false,
                                  [](SceneObject& o, Probe&) { o.setActive(false); },
                                  {"p.destroyed"}},
                      DestroyCase{"NeverActive", true, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ll
