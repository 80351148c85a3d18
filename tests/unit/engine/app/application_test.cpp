/*
 * Tests the application as the owner of time, scenes, object copies and input, in that order. Most
 * tests change something between frames, call runFrame and then read what happened, because scene
 * loads and queued input take effect inside a later frame and not at the call. Fixtures built on
 * EngineTest share its application and a journal in which probes write down their hooks; take()
 * clears the setup's lines, so that a test judges just what follows. Copies are made at once and
 * need no frame.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component/members.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "unit/engine/engine_fixture.h"

namespace ll {
namespace {

using test::EngineTest;
using test::Journal;
using test::Probe;

// --- time -------------------------------------------------------------------------------------------

struct RateCase {
  const char* name;
  // Keeps a target that was never set apart from one set to -1; both have to give 30 fps.
  bool setTarget;
  int target;
  int fixed;  // 0: not fixed
  double frameTime;
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, TimeAdvancesByOneFrameDurationPerFrame) {
  const RateCase c = GetParam();
  Application app;
  if (c.setTarget) app.setTargetFrameRate(c.target);
  if (c.fixed) app.fixFrameRate(c.fixed);
  EXPECT_DOUBLE_EQ(app.frameDuration(), c.frameTime);

  for (int i = 0; i < 12; ++i) app.runFrame();

  EXPECT_EQ(app.frameCount(), 12u);
  EXPECT_DOUBLE_EQ(app.deltaTime(), c.frameTime);
  // The time is a sum of twelve rounded steps, so it is compared with a tolerance, while the
  // duration of a single frame is compared as a double.
  EXPECT_NEAR(app.time(), 12 * c.frameTime, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Application, FrameRate,
                         ::testing::Values(RateCase{"ThirtyWhenNothingIsSet", false, 0, 0, 1.0 / 30},
                                           RateCase{"ThirtyForTheDefaultTarget", true, -1, 0, 1.0 / 30},
                                           RateCase{"TargetSixty", true, 60, 0, 1.0 / 60},
                                           RateCase{"FixedOverridesTheTarget", true, 60, 30, 1.0 / 30},
                                           RateCase{"FixedWithoutTarget", false, 0, 25, 1.0 / 25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Application, AChangedFrameRateTakesEffectFromTheNextFrame) {
  Application app;
  for (int i = 0; i < 3; ++i) app.runFrame();
  app.setTargetFrameRate(60);
  for (int i = 0; i < 3; ++i) app.runFrame();
  app.fixFrameRate(20);
  app.runFrame();
  // Zero lifts the fixed rate, and the target of 60 set earlier applies again, not the default of
  // 30.
  app.fixFrameRate(0);  // back to the target
  app.runFrame();
  // Three frames at 30 fps, three at 60, one at 20 and one at 60 add up to 0.1 + 0.05 + 0.05 +
  // 0.0167 = 0.2167 s. A change that altered frames already run would give another sum.
  EXPECT_NEAR(app.time(), 3.0 / 30 + 3.0 / 60 + 1.0 / 20 + 1.0 / 60, 1e-9);
}

struct FixedCase {
  int fps;
  int frames;
  int steps;  // fixed steps of 0.02 s in those frames
};

class FixedSteps : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, AreTakenEveryTwoHundredthsOfASecondOfFrameTime) {
  const FixedCase c = GetParam();
  app.fixFrameRate(c.fps);
  addProbe(app.createObject("O"), "p");
  app.runFrame();  // fixed steps start once the probe has had its first activation
  // Drops what the first frame recorded, so just the steps of the counted frames are left.
  take();

  for (int i = 0; i < c.frames; ++i) app.runFrame();

  EXPECT_EQ(linesOf("fixed").size(), static_cast<std::size_t>(c.steps))
      << c.frames << " frames at " << c.fps << " fps";
}

// Time left over from the uncounted first frame carries on. At 60 fps that frame is 0.0167 s, too
// short for a step; five more make 0.1 s in all, hence five steps. At 30 fps the first frame takes
// one step and leaves 0.0133 s, and two more frames bring it to 0.08 s, hence four.
INSTANTIATE_TEST_SUITE_P(Application, FixedSteps,
                         ::testing::Values(FixedCase{30, 3, 5}, FixedCase{60, 6, 5}, FixedCase{50, 5, 5},
                                           FixedCase{20, 2, 5}, FixedCase{10, 1, 5}, FixedCase{30, 30, 50},
                                           // 0.04 s is left for the third frame: two steps only
                                           // within the tolerance.
                                           FixedCase{30, 2, 4}, FixedCase{60, 5, 5}));

// --- scenes -----------------------------------------------------------------------------------------

class SceneLoadTest : public EngineTest {
 protected:
  SceneLoadTest() {
    app.setScenes(
        {{"first",
          [this](Application& a) {
            SceneObject& keeper = a.createObject("Keeper");
            // A child of Keeper, so that a test can see whether keeping an object keeps what is
            // below it too.
            a.createObject("Held", &keeper).addComponent<Probe>(journal, "held");
            a.createObject("One").addComponent<Probe>(journal, "one");
          }},
         {"second", [this](Application& a) { a.createObject("Two").addComponent<Probe>(journal, "two"); }}});
    app.start(0);
    // Clears the hooks of the first scene's build from the journal.
    take();
  }
};

class LoadingFrames : public SceneLoadTest, public ::testing::WithParamInterface<int> {};

// With a setting of 3, two frames still show the old scene and the third replaces it. With 1, the
// loop below does not run and the very next frame does the change.
TEST_P(LoadingFrames, ReplaceTheSceneOnlyOnceTheyHavePassed) {
  const int frames = GetParam();
  app.setLoadingFrames(frames);
  // A Ref rather than a plain pointer, because it can still be asked about its object after the
  // object is destroyed.
  Ref<SceneObject> one(app.findObject("One"));
  std::shared_ptr<SceneLoad> load = app.loadSceneAsync(1);
  EXPECT_FALSE(load->isDone);

  for (int i = 1; i < frames; ++i) {
    app.runFrame();
    EXPECT_FALSE(load->isDone) << "frame " << i;
    EXPECT_TRUE(one) << "frame " << i;
    EXPECT_EQ(app.findObject("Two"), nullptr) << "frame " << i;
    EXPECT_EQ(app.activeSceneIndex(), 0);
  }
  // Leaves just the hooks of the frame that changes the scene, so positions in the journal can be
  // compared.
  take();
  app.runFrame();

  EXPECT_TRUE(load->isDone);
  EXPECT_TRUE(one.isNone());
  EXPECT_NE(app.findObject("Two"), nullptr);
  EXPECT_EQ(app.activeSceneIndex(), 1);
  EXPECT_EQ(app.activeSceneName(), "second");
  // The old scene is gone before the new one is built.
  const Journal hooks = take();
  // Gives the position of a line, or the journal's size if the line is absent. The last check
  // below therefore proves that the new probe was created, and with it the two before it prove
  // that the old ones were destroyed.
  const auto at = [&](const char* line) {
    return std::find(hooks.begin(), hooks.end(), line) - hooks.begin();
  };
  EXPECT_LT(at("one.destroyed"), at("two.created"));
  EXPECT_LT(at("held.destroyed"), at("two.created"));
  EXPECT_LT(at("two.created"), static_cast<std::ptrdiff_t>(hooks.size()));
}

INSTANTIATE_TEST_SUITE_P(Application, LoadingFrames, ::testing::Values(1, 2, 3));

TEST_F(SceneLoadTest, ALoadAskedForInsideAFrameIsNeverDoneInThatFrame) {
  app.setLoadingFrames(1);
  Probe& asker = addProbe(app.createObject("Asker"), "asker");
  std::shared_ptr<SceneLoad> load;
  // Starts as true, so the test also fails if the late hook never runs after the load was asked
  // for.
  bool doneInItsFrame = true;
  asker.actions["update"] = [&](Probe& p) {
    // Asks once; without the check, the update of a later frame would start a second load.
    if (!load) load = p.app().loadSceneAsync(1);
  };
  // Runs later in the same frame than the update that asked, and so sees whether the load was
  // finished early.
  asker.actions["late"] = [&](Probe&) {
    if (load) doneInItsFrame = load->isDone;
  };
  app.runFrame();
  ASSERT_TRUE(load);
  EXPECT_FALSE(doneInItsFrame);
  app.runFrame();
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(app.activeSceneIndex(), 1);
}

TEST_F(SceneLoadTest, ObjectsKeptAcrossSceneLoadsSurviveAndTheRestIsGone) {
  SceneObject& keeper = *app.findObject("Keeper");
  Ref<SceneObject> keeperRef(keeper), heldRef(keeper.find("Held"));
  Ref<SceneObject> one(app.findObject("One"));
  // Not made by a scene's build function, yet it has to go with the scene because it was not
  // marked as kept.
  Ref<SceneObject> madeLater(app.createObject("MadeAtRunTime"));
  app.keepAcrossSceneLoads(keeper);

  app.setLoadingFrames(1);
  app.loadSceneAsync(1);
  app.runFrame();

  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(heldRef);
  EXPECT_TRUE(one.isNone());
  EXPECT_TRUE(madeLater.isNone());
  // The kept child must not even be switched off and on during the change, so its hooks are looked
  // for as well as its Ref.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "held.destroyed"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "held.disabled"), 0);

  // Building the first scene again makes another Keeper and Held with the same names, so the Ref,
  // and not a search by name, tells whether the kept child is still there.
  app.loadSceneAsync(0);  // and the next load too
  app.runFrame();
  EXPECT_TRUE(heldRef);
  EXPECT_EQ(app.findObject("Two"), nullptr);
}

// --- copies -----------------------------------------------------------------------------------------

// Points at other objects; the copy of a subtree must redirect what points inside it.
class Pointer : public Component {
  LL_COMPONENT(Pointer)

 public:
  Ref<SceneObject> target;
  Ref<Component> partner;
  std::vector<Ref<SceneObject>> list;
  int value = 0;
  // Not described as a field; onCreated fills it, so in a copy it shows what target pointed at
  // when the hook ran.
  SceneObject* targetWhenCreated = nullptr;

  void describe(Members& m) override {
    m.field("target", target);
    m.field("partner", partner);
    m.field("list", list);
    m.field("value", value);
  }
  void onCreated() override { targetWhenCreated = target.get(); }
};

class CopyTest : public EngineTest {
 protected:
  // Sets up references of each kind: down into the subtree, from below up to its root, to a
  // component, inside a list, and to an object outside.
  CopyTest() {
    root.setLocalPosition({1, 2, 3});
    child.setLocalPosition({4, 5, 6});
    child.setLocalScale({2, 2, 2});
    rootPointer.target = child;
    rootPointer.partner = probe;
    rootPointer.list = {Ref<SceneObject>(grandChild), Ref<SceneObject>(outside)};
    rootPointer.value = 7;
    childPointer.target = outside;
    grandPointer.target = root;
    // Gives the copy an inactive object, whose state has to be carried over.
    off.setActive(false);
    take();
  }

  // The members are initialised in this order, before the constructor's body: a parent has to
  // exist before its children and an object before its components. Child comes before Off, which
  // makes them child 0 and child 1 of Root.
  SceneObject& outside = app.createObject("Outside");
  SceneObject& root = app.createObject("Root");
  SceneObject& child = app.createObject("Child", &root);
  SceneObject& grandChild = app.createObject("GrandChild", &child);
  SceneObject& off = app.createObject("Off", &root);
  Pointer& rootPointer = root.addComponent<Pointer>();
  Pointer& childPointer = child.addComponent<Pointer>();
  Probe& probe = addProbe(child, "p");
  Pointer& grandPointer = grandChild.addComponent<Pointer>();
};

TEST_F(CopyTest, CopiesTheSubtreeWithItsComponentsAndRedirectsReferencesIntoIt) {
  SceneObject& copy = app.copyObject(root, nullptr);

  ASSERT_NE(&copy, &root);
  ASSERT_EQ(copy.childCount(), 2u);
  SceneObject& copiedChild = copy.child(0);
  ASSERT_EQ(copiedChild.childCount(), 1u);
  SceneObject& copiedGrandChild = copiedChild.child(0);
  EXPECT_EQ(copy.child(1).name(), "Off");
  EXPECT_FALSE(copy.child(1).activeInHierarchy());
  EXPECT_NE(&copiedChild, &child);
  EXPECT_EQ(copiedChild.path(), "Root/Child");
  EXPECT_TRUE(nearlyEqual(copiedChild.localPosition(), Vec3{4, 5, 6}));
  EXPECT_TRUE(nearlyEqual(copiedChild.localScale(), Vec3{2, 2, 2}));

  Pointer* copiedRootPointer = copy.getComponent<Pointer>();
  Pointer* copiedChildPointer = copiedChild.getComponent<Pointer>();
  Pointer* copiedGrandPointer = copiedGrandChild.getComponent<Pointer>();
  Probe* copiedProbe = copiedChild.getComponent<Probe>();
  // Ends the test if a component was not copied, since the pointers are followed below.
  ASSERT_TRUE(copiedRootPointer && copiedChildPointer && copiedGrandPointer && copiedProbe);
  EXPECT_NE(copiedRootPointer, &rootPointer);
  EXPECT_EQ(copiedRootPointer->value, 7);

  EXPECT_EQ(copiedRootPointer->target.get(), &copiedChild);
  EXPECT_EQ(copiedRootPointer->partner.get(), copiedProbe);
  ASSERT_EQ(copiedRootPointer->list.size(), 2u);
  EXPECT_EQ(copiedRootPointer->list[0].get(), &copiedGrandChild);
  EXPECT_EQ(copiedRootPointer->list[1].get(), &outside) << "a reference outside the subtree stays";
  EXPECT_EQ(copiedChildPointer->target.get(), &outside);
  // The reference from the grandchild up to the root has to lead to the new root, although that
  // object was copied first.
  EXPECT_EQ(copiedGrandPointer->target.get(), &copy);

  // Redirecting must write to the copies alone; the source keeps pointing at its own objects.
  EXPECT_EQ(rootPointer.target.get(), &child) << "the original changed";
  EXPECT_EQ(grandPointer.target.get(), &root);
}

TEST_F(CopyTest, TheCopysHooksRunOnceItsReferencesPointAtTheCopies) {
  SceneObject& copy = app.copyObject(root, nullptr);
  // Would be the original child or nothing if the hook ran before the references were redirected.
  EXPECT_EQ(copy.getComponent<Pointer>()->targetWhenCreated, &copy.child(0));
  // The constructor cleared the journal, so these lines come from the copied probe, and each hook
  // ran once.
  EXPECT_EQ(journal, (Journal{"p.created", "p.enabled"}));
}

// The new parent stands at x = 100, but the local position stays 4, 5, 6. Root is not part of the
// copied subtree this time, so the grandchild's reference goes on pointing at the original.
TEST_F(CopyTest, ACopyUnderAParentKeepsItsLocalPoseAndReferencesLeavingTheSubtree) {
  outside.setLocalPosition({100, 0, 0});
  SceneObject& copy = app.copyObject(child, &outside);

  EXPECT_EQ(copy.parent(), &outside);
  EXPECT_EQ(copy.path(), "Outside/Child");
  EXPECT_TRUE(nearlyEqual(copy.localPosition(), Vec3{4, 5, 6}));
  EXPECT_EQ(copy.getComponent<Pointer>()->target.get(), &outside);
  EXPECT_EQ(copy.child(0).getComponent<Pointer>()->target.get(), &root);
}

// --- input ------------------------------------------------------------------------------------------

class InputTest : public EngineTest {
 protected:
  InputAction tap(SceneObject& node) {
    InputAction a;
    a.kind = InputAction::Kind::Tap;
    a.node = node;
    // Collects the reason for a tap that had no effect, so a test can tell a refused tap from one
    // that was never handled.
    a.ignored = [this](const std::string& why) { reasons.push_back(why); };
    return a;
  }

  std::vector<std::string> reasons;
  std::vector<std::uint64_t> clickFrames;
  SceneObject& panel = app.createObject("Panel");
  SceneObject& node = app.createObject("Ok", &panel);
  Button& button = node.addComponent<Button>();
  Probe& listener = addProbe(app.createObject("Listener"), "listener");

  void SetUp() override {
    button.onClick.subscribe(&listener, [this] { clickFrames.push_back(app.frameCount()); });
  }
};

TEST_F(InputTest, AQueuedTapPressesTheButtonInTheNextFrame) {
  app.runFrame();
  app.queueInput(tap(node));
  EXPECT_TRUE(clickFrames.empty());

  app.runFrame();
  // A further frame, in which the tap must not press again: the one click is in frame 2.
  app.runFrame();

  EXPECT_EQ(clickFrames, (std::vector<std::uint64_t>{2}));
  EXPECT_TRUE(reasons.empty());
}

struct IgnoredTapCase {
  const char* name;
  std::function<void(Application&, SceneObject& panel, SceneObject& node, Button&)> setup;
  const char* reason;
};

class IgnoredTap : public InputTest, public ::testing::WithParamInterface<IgnoredTapCase> {};

TEST_P(IgnoredTap, CallsIgnoredWithTheReasonAndDoesNothing) {
  app.queueInput(tap(node));
  // Changes the scene after the tap was queued, so the outcome depends on how things stand when
  // the frame handles the tap, not when it was queued.
  GetParam().setup(app, panel, node, button);

  app.runFrame();

  EXPECT_TRUE(clickFrames.empty());
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_NE(reasons[0].find(GetParam().reason), std::string::npos) << reasons[0];
}

// Each reason is a part of the expected message. In the NodeGone case the queued action outlives
// its node, so it has to notice that the node was destroyed.
INSTANTIATE_TEST_SUITE_P(
    Input, IgnoredTap,
    ::testing::Values(
        IgnoredTapCase{"InactiveNode",
                       [](Application&, SceneObject&, SceneObject& n, Button&) { n.setActive(false); },
                       "not active"},
        IgnoredTapCase{"InactiveParent",
                       [](Application&, SceneObject& p, SceneObject&, Button&) { p.setActive(false); },
                       "not active"},
        IgnoredTapCase{"NotInteractable",
                       [](Application&, SceneObject&, SceneObject&, Button& b) { b.interactable = false; },
                       "not interactable"},
        IgnoredTapCase{"DisabledButton",
                       [](Application&, SceneObject&, SceneObject&, Button& b) { b.setEnabled(false); },
                       "no enabled button"},
        IgnoredTapCase{"NodeGone",
                       [](Application& a, SceneObject&, SceneObject& n, Button&) { a.destroyNow(n); },
                       "gone"}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel's child has a button, but a tap counts for the node it names and does not go down to
// the children.
TEST_F(InputTest, ATapOnANodeWithoutAButtonIsIgnored) {
  app.queueInput(tap(panel));
  app.runFrame();
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_NE(reasons[0].find("Panel"), std::string::npos) << reasons[0];
}

TEST_F(InputTest, AToggleTellsItsListenersOnlyOfARealChange) {
  Toggle& toggle = node.addComponent<Toggle>();
  std::vector<bool> heard;
  toggle.onValueChanged.subscribe(&listener, [&](bool on) { heard.push_back(on); });
  // Queues one toggle action and runs a frame at once, so each call is handled before the next.
  auto set = [&](bool value) {
    InputAction a;
    a.kind = InputAction::Kind::Toggle;
    a.node = node;
    a.value = value;
    a.ignored = [this](const std::string& why) { reasons.push_back(why); };
    app.queueInput(std::move(a));
    app.runFrame();
  };

  set(true);
  set(true);
  set(false);
  // Switches the toggle on silently, so the next action to switch it on changes nothing. Of the
  // four actions so far, the first and the third are heard.
  toggle.setIsOnWithoutNotify(true);
  set(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(toggle.isOn());

  // From here the action is refused with a reason, and the toggle stays on.
  toggle.interactable = false;
  set(false);
  EXPECT_TRUE(toggle.isOn());
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_NE(reasons[0].find("not interactable"), std::string::npos) << reasons[0];
}

TEST_F(InputTest, AQueuedKeyIsDownDuringTheNextFrameOnly) {
  std::vector<bool> escapeDown, otherDown;
  listener.actions["update"] = [&](Probe& p) {
    escapeDown.push_back(p.app().keyDown(keys::kEscape));
    otherDown.push_back(p.app().keyDown('a'));
  };
  app.runFrame();
  InputAction key;
  key.kind = InputAction::Kind::Key;
  key.key = keys::kEscape;
  app.queueInput(key);
  // Queueing alone does not press the key; it counts as down once the next frame begins.
  EXPECT_FALSE(app.keyDown(keys::kEscape));

  app.runFrame();
  app.runFrame();

  // One entry per frame: the key was queued after frame 1, is down in frame 2 and is up again in
  // frame 3 without a release being sent.
  EXPECT_EQ(escapeDown, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(otherDown, (std::vector<bool>{false, false, false}));
  // The update action refers to vectors local to this test, which are gone before the fixture's
  // application is.
  listener.actions.clear();
}

}  // namespace
}  // namespace ll
