/*
 * Exercises the tween runner by creating tweens on scene objects and components, advancing time by
 * known amounts and comparing the values written with ones worked out by hand. Most tests call
 * update on the runner itself, which moves tweens without a whole application frame; tests about
 * the order within a frame use runFrame instead. A Tween or Sequence is a handle that can outlive
 * what it refers to, so many tests query or kill one after its end. The callbacks capture the
 * tests' locals by reference, so those must live until the last update.
 */
#include "engine/tween/tween_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "tests/unit/engine/engine_fixture.h"

namespace ll {
namespace {

constexpr double kFrame = 1.0 / 30;

// Tweens driven frame by frame at 30 fps, mostly through TweenRunner::update directly; the tests
// about the frame order go through Application::runFrame.
class TweenTest : public test::EngineTest {
 protected:
  // Makes runFrame advance by the same 1/30 s as step, so both ways of driving the tweens count
  // frames alike.
  TweenTest() { app.fixFrameRate(30); }

  TweenRunner& tweens() { return app.tweens(); }
  // Advances the tweens alone, without the component updates and the frame count that runFrame
  // brings.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) tweens().update(kFrame);
  }
  SceneObject& object(const char* name = "Object") { return app.createObject(name); }
};

// --- timing -------------------------------------------------------------------------------------

TEST_F(TweenTest, HalfASecondCompletesInExactlyTheFifteenthUpdateAt30Fps) {
  SceneObject& o = object();
  int completions = 0;
  // At 1/30 s a frame, 0.5 s is 15 updates. Adding up 1/30 fifteen times is subject to rounding,
  // so the checks after 14 and 15 updates pin the end to that very frame, neither one early nor
  // one late.
  Tween tween = tweens().moveLocal(o, {0, 1, 0}, 0.5).onComplete([&] { ++completions; });
  EXPECT_TRUE(tween.isActive());
  EXPECT_EQ(tweens().activeCount(), 1u);

  step(14);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(tween.isActive());
  EXPECT_LT(o.localPosition().y, 1.0f);

  step();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween.isActive());
  EXPECT_EQ(o.localPosition(), (Vec3{0, 1, 0}));  // exactly the end value
  EXPECT_EQ(tweens().activeCount(), 0u);

  // One second more, to show that a finished tween does not run its callback again.
  step(30);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsQuadraticEaseOut) {
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  tweens().moveLocal(a, {1, 0, 0}, 1.0);
  tweens().moveLocal(b, {1, 0, 0}, 1.0).ease(Ease::Linear);
  // A single update of half the duration is enough to tell the two curves apart, because the
  // position depends on the time elapsed and not on the number of updates.
  tweens().update(0.5);
  EXPECT_FLOAT_EQ(a.localPosition().x, 0.75f);  // 1 - (1 - 0.5)^2
  EXPECT_FLOAT_EQ(b.localPosition().x, 0.5f);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenIsCreated) {
  SceneObject& o = object();
  o.setLocalPosition({1, 0, 0});
  // The start is x = 1, so halfway to 3 is 2. Had the start been read at the first update, the
  // result would be halfway between 100 and 3. A tween inside a sequence differs: it reads its
  // start when its turn comes.
  tweens().moveLocal(o, {3, 0, 0}, 1.0).ease(Ease::Linear);
  o.setLocalPosition({100, 100, 100});  // after creation: not the start any more
  tweens().update(0.5);
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {2, 0, 0}));
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheNextUpdate) {
  SceneObject& o = object();
  int completions = 0;
  Tween tween = tweens().scale(o, {2, 2, 2}, 0).onComplete([&] { ++completions; });
  // Even with no duration the tween waits for an update: creating it neither changes the scale nor
  // runs the callback.
  EXPECT_TRUE(tween.isActive());
  EXPECT_EQ(o.localScale(), (Vec3{1, 1, 1}));
  step();
  EXPECT_EQ(o.localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween.isActive());
}

TEST_F(TweenTest, ATweenCreatedInAFrameFirstAdvancesInThatFramesTweenStep) {
  SceneObject& o = object();
  Tween tween;
  addProbe(o, "p").actions["update"] = [&](test::Probe&) {
    // Runs in the update phase of the first frame, so the position after that frame shows whether
    // the tween step comes later in the same frame. With the 29 frames that follow, the tween has
    // had 30 * 1/30 = 1 s and ends.
    if (app.frameCount() == 1) tween = tweens().moveLocal(o, {3, 0, 0}, 1.0).ease(Ease::Linear);
  };
  app.runFrame();
  EXPECT_TRUE(tween.isActive());
  EXPECT_NEAR(o.localPosition().x, 3 * kFrame, 1e-5f);  // one frame's worth, in the same frame
  for (int i = 0; i < 29; ++i) app.runFrame();
  EXPECT_FALSE(tween.isActive());
  EXPECT_EQ(o.localPosition(), (Vec3{3, 0, 0}));
}

TEST_F(TweenTest, FadeToZeroInZeroTimeLeavesAlphaZeroByTheEndOfThatFramesTweenStep) {
  SceneObject& o = object();
  Image& image = o.addComponent<Image>();
  std::vector<std::string> seenInLateUpdate;
  bool completed = false;
  test::Probe& probe = addProbe(o, "p");
  probe.actions["update"] = [&](test::Probe&) {
    // Created during the update of frame 2 and due at once. The late probe of the same frame must
    // already find alpha 0 and the callback run, which places the tween step between the update
    // and the late update.
    if (app.frameCount() == 2) tweens().fade(image, 0, 0).onComplete([&] { completed = true; });
  };
  probe.actions["late"] = [&](test::Probe&) {
    if (app.frameCount() == 2) seenInLateUpdate.push_back(image.color.a == 0 && completed ? "done" : "not yet");
  };
  app.runFrame();
  EXPECT_EQ(image.color.a, 1.0f);
  app.runFrame();
  EXPECT_EQ(image.color.a, 0.0f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(seenInLateUpdate, (std::vector<std::string>{"done"}));
}

TEST_F(TweenTest, TweensCreatedByACallbackWaitForTheNextUpdate) {
  SceneObject& o = object();
  Tween second;
  // Both tweens have zero duration. If the runner also advanced tweens added during its own pass,
  // the second would finish within the first step and y would already be 5.
  tweens().moveLocal(o, {1, 0, 0}, 0).onComplete([&] { second = tweens().moveLocal(o, {1, 5, 0}, 0); });
  step();
  EXPECT_EQ(o.localPosition(), (Vec3{1, 0, 0}));
  EXPECT_TRUE(second.isActive());
  step();
  EXPECT_EQ(o.localPosition(), (Vec3{1, 5, 0}));
  EXPECT_FALSE(second.isActive());
}

// --- kinds of tween -----------------------------------------------------------------------------

TEST_F(TweenTest, JumpIsAtItsHeightInTheMiddleOfAOneHopJump) {
  SceneObject& o = object();
  o.setLocalPosition({0, 1, 0});
  // The arguments after the end point are the height, 2, the number of hops, 1, and the duration.
  // The height is added to the straight line from start to end: at p = 0.25 the line is at y = 1 +
  // 2 * 0.25 = 1.5 and the hop adds 2 * 0.75 = 1.5, which gives 3.
  tweens().jumpLocal(o, {4, 3, 0}, 2, 1, 1.0).ease(Ease::Linear);
  tweens().update(0.25);
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {1, 1.5f + 2 * 0.75f, 0}));  // 4 p (1 - p) = 0.75
  tweens().update(0.25);
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {2, 2 + 2, 0}));  // the straight line's middle + height
  tweens().update(0.5);
  EXPECT_EQ(o.localPosition(), (Vec3{4, 3, 0}));
}

TEST_F(TweenTest, JumpWithSeveralHopsTouchesTheLineBetweenThem) {
  SceneObject& o = object();
  // Two hops share the second, half of it each, so 0.25 s and 0.75 s are the tops and 0.5 s is the
  // landing between them. The line itself stays at y = 0, so y shows the hop height alone.
  tweens().jumpLocal(o, {4, 0, 0}, 1, 2, 1.0).ease(Ease::Linear);
  tweens().update(0.25);
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {1, 1, 0}));  // top of the first hop
  tweens().update(0.25);
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {2, 0, 0}));  // between the hops
  tweens().update(0.25);
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {3, 1, 0}));  // top of the second
}

TEST_F(TweenTest, SnappingJumpRoundsEveryPositionOnTheWayToWholeUnits) {
  SceneObject& o = object();
  o.setLocalPosition({0.3f, 0, 0});
  // The last argument turns snapping on. Start and end are deliberately not whole numbers, so that
  // rounding has something to change on the way.
  Tween jump = tweens().jumpLocal(o, {5.4f, 0.2f, 0}, 2.5f, 1, 1.0, true);
  bool sawHeight = false;
  while (jump.isActive()) {
    step();
    // The update that ends the jump writes the end point unrounded, so the whole-number checks
    // must not see it.
    if (!jump.isActive()) break;
    const Vec3 p = o.localPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
    EXPECT_EQ(p.z, std::round(p.z));
    // Zero is a whole number too, so a coordinate stuck at the ground would pass the rounding
    // checks. Seeing a height of at least 2 proves that the hop took place.
    sawHeight = sawHeight || p.y >= 2;
  }
  EXPECT_TRUE(sawHeight);
  EXPECT_EQ(o.localPosition(), (Vec3{5.4f, 0.2f, 0}));  // the end as given
}

TEST_F(TweenTest, RotationGoesTheShortestWay) {
  SceneObject& o = object();
  o.setLocalEulerAngles({0, 350, 0});
  // From 350 to 10 degrees is 20 degrees through 0 but 340 the other way. Each quarter of a second
  // therefore adds 5 degrees: 355, 0, 5, 10.
  Tween turn = tweens().rotateLocal(o, {0, 10, 0}, 1.0).ease(Ease::Linear);
  tweens().update(0.25);
  EXPECT_NEAR(o.localEulerAngles().y, 355.0f, 1e-2f);
  tweens().update(0.25);
  // Compared as a rotation and not as an angle, because a tiny rounding error could make the y
  // angle read just under 360 instead of 0.
  EXPECT_TRUE(sameRotation(o.localRotation(), Quat::identity()));  // through 0, not through 180
  EXPECT_NEAR(angleBetween(o.localRotation(), fromEuler(0, 180, 0)), 180.0f, 1e-2f);
  tweens().update(0.25);
  EXPECT_NEAR(o.localEulerAngles().y, 5.0f, 1e-2f);
  tweens().update(0.25);
  EXPECT_FALSE(turn.isActive());
  const Quat end = fromEuler(0, 10, 0);
  const Quat q = o.localRotation();
  // A quaternion and its negation are the same rotation, so comparing the four components is
  // stricter than comparing rotations: the sign has to match as well.
  EXPECT_TRUE(q.x == end.x && q.y == end.y && q.z == end.z && q.w == end.w);  // exactly the end
}

TEST_F(TweenTest, RotationNeverStraysFromTheShortArc) {
  SceneObject& o = object();
  o.setLocalEulerAngles({10, 350, 0});
  Tween turn = tweens().rotateLocal(o, {20, 20, 0}, 0.5);
  // The angles from the start and to the end add up to this arc only while the rotation lies on
  // the shortest path; a detour makes the sum larger. The check holds for any easing, since it
  // does not ask how far along the path the rotation is.
  const float arc = angleBetween(fromEuler(10, 350, 0), fromEuler(20, 20, 0));
  while (turn.isActive()) {
    step();
    const float fromStart = angleBetween(fromEuler(10, 350, 0), o.localRotation());
    const float toEnd = angleBetween(o.localRotation(), fromEuler(20, 20, 0));
    EXPECT_NEAR(fromStart + toEnd, arc, 1e-2f);
  }
}

TEST_F(TweenTest, ScaleReachesItsEnd) {
  SceneObject& o = object();
  // 5.1 has no exact float form, so adding up increments could miss it by a little. The exact
  // comparison below needs the end value itself to be written by the last update.
  tweens().scale(o, {5.1f, 5.1f, 1}, 0.5).ease(Ease::Linear);
  step(15);
  EXPECT_EQ(o.localScale(), (Vec3{5.1f, 5.1f, 1}));
}

template <class T>
void expectFades(TweenRunner& tweens, T& component) {
  // Sets every channel first, so the test does not depend on the component's default colour and a
  // change to red, green or blue would show. The fade is finished before returning, which leaves
  // nothing running for the next component on the same object.
  component.color = {0.2f, 0.4f, 0.6f, 1};
  Tween fade = tweens.fade(component, 0, 1.0).ease(Ease::Linear);
  tweens.update(0.5);
  EXPECT_FLOAT_EQ(component.color.a, 0.5f);
  EXPECT_EQ(component.color.r, 0.2f);  // only alpha moves
  EXPECT_EQ(component.color.g, 0.4f);
  EXPECT_EQ(component.color.b, 0.6f);
  tweens.update(0.5);
  EXPECT_EQ(component.color.a, 0.0f);
  EXPECT_FALSE(fade.isActive());
}

TEST_F(TweenTest, FadesTheAlphaOfImagesTextLabelsAndSprites) {
  SceneObject& o = object();
  {
    SCOPED_TRACE("Image");
    expectFades(tweens(), o.addComponent<Image>());
  }
  {
    SCOPED_TRACE("TextLabel");
    expectFades(tweens(), o.addComponent<TextLabel>());
  }
  {
    SCOPED_TRACE("Sprite");
    expectFades(tweens(), o.addComponent<Sprite>());
  }
}

TEST_F(TweenTest, TweensTheColourOfImagesTextLabelsAndSprites) {
  SceneObject& o = object();
  Image& image = o.addComponent<Image>();
  TextLabel& label = o.addComponent<TextLabel>();
  Sprite& sprite = o.addComponent<Sprite>();
  const Color end{0, 0.5f, 1, 0};
  tweens().color(image, end, 1.0).ease(Ease::Linear);
  tweens().color(label, end, 1.0).ease(Ease::Linear);
  tweens().color(sprite, end, 1.0).ease(Ease::Linear);
  tweens().update(0.5);
  // The components start out opaque white, so halfway to the end colour red is (1 + 0) / 2 = 0.5,
  // green is (1 + 0.5) / 2 = 0.75, blue stays 1 and alpha is 0.5.
  for (Color c : {image.color, label.color, sprite.color}) {
    EXPECT_TRUE(nearlyEqual(c, {0.5f, 0.75f, 1, 0.5f}));
  }
  tweens().update(0.5);
  EXPECT_EQ(image.color, end);
  EXPECT_EQ(label.color, end);
  EXPECT_EQ(sprite.color, end);
}

TEST_F(TweenTest, TweensTheFillAmountOfAnImage) {
  Image& image = object().addComponent<Image>();
  image.fillAmount = 0;
  // No ease is given, so the default ease-out applies: half the time covers 0.75 of the way.
  tweens().fill(image, 1, 1.0);
  tweens().update(0.5);
  EXPECT_FLOAT_EQ(image.fillAmount, 0.75f);
  tweens().update(0.5);
  EXPECT_EQ(image.fillAmount, 1.0f);
}

TEST_F(TweenTest, ValueTweenReadsWithTheGetterAndWritesWithTheSetter) {
  float volume = 1;
  // This overload names no target, so the tween is tied to no object; the getter supplies the
  // start, 1. A quarter of the way down to 0 leaves 0.75.
  Tween tween = tweens()
                    .value([&] { return volume; }, [&](float v) { volume = v; }, 0, 1.0)
                    .ease(Ease::Linear);
  tweens().update(0.25);
  EXPECT_FLOAT_EQ(volume, 0.75f);
  tweens().update(0.75);
  EXPECT_EQ(volume, 0.0f);
  EXPECT_FALSE(tween.isActive());
}

// --- callbacks, kill, destruction ---------------------------------------------------------------

TEST_F(TweenTest, CompletionCallbackRunsOnceAndNotAfterKill) {
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  int aDone = 0, bDone = 0;
  Tween ta = tweens().moveLocal(a, {1, 0, 0}, 0.5).onComplete([&] { ++aDone; });
  Tween tb = tweens().moveLocal(b, {1, 0, 0}, 0.5).ease(Ease::Linear).onComplete([&] { ++bDone; });
  // Six frames are 0.2 s of 0.5 s, so the kill hits the second tween in mid-course. The 20 frames
  // after it take the first tween well past its 15th and last one.
  step(6);
  const Vec3 left = b.localPosition();
  tb.kill();
  EXPECT_FALSE(tb.isActive());
  EXPECT_EQ(tweens().activeCount(), 1u);
  step(20);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(bDone, 0);
  EXPECT_EQ(b.localPosition(), left);  // stays where the kill left it
  tb.kill();  // killing a killed tween, or a finished one, is a no-op
  ta.kill();
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(a.localPosition(), (Vec3{1, 0, 0}));
}

TEST_F(TweenTest, AnExceptionInACallbackIsLoggedAndTheOthersStillRun) {
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  SceneObject& c = object("C");
  std::vector<std::string> done;
  // 0.2 s is six frames, so these three end in the same update. The throwing one was created
  // between the other two, so a runner that stopped at the exception would never record "c".
  tweens().moveLocal(a, {1, 0, 0}, 0.2).onComplete([&] { done.push_back("a"); });
  tweens().moveLocal(b, {1, 0, 0}, 0.2).onComplete([&] { throw std::runtime_error("boom"); });
  tweens().moveLocal(c, {1, 0, 0}, 0.2).onComplete([&] { done.push_back("c"); });
  // Still running when the exception is thrown, and due at frame 15, that is after 6 + 9 frames.
  // It shows that later frames are not disturbed either.
  Tween later = tweens().moveLocal(c, {2, 0, 0}, 0.5).onComplete([&] { done.push_back("later"); });
  for (int i = 0; i < 6; ++i) EXPECT_NO_THROW(app.runFrame());
  EXPECT_EQ(done, (std::vector<std::string>{"a", "c"}));
  // The logged message has to carry the thrown text, the kind of callback and the name of the
  // target object, so that the culprit can be found. The total of one also shows that the failed
  // callback is not tried again in the later frames.
  EXPECT_EQ(errorsWith({"boom", "completion callback", "B"}).size(), 1u);
  EXPECT_EQ(errorCount(), 1u);
  EXPECT_EQ(b.localPosition(), (Vec3{1, 0, 0}));
  for (int i = 0; i < 9; ++i) app.runFrame();
  EXPECT_EQ(done, (std::vector<std::string>{"a", "c", "later"}));
  EXPECT_FALSE(later.isActive());
}

TEST(TweenRunnerLog, CallbacksWithoutATargetUseTheLogGivenToTheRunner) {
  Log log;
  TweenRunner runner;
  // With no application and no target object there is nothing else to supply a log. The log is
  // declared before the runner, so it is destroyed after it and the pointer stays valid for the
  // runner's whole life.
  runner.setLog(&log);
  float x = 0;
  bool after = false;
  runner.value([&] { return x; }, [&](float v) { x = v; }, 1, 0).onComplete([] { throw std::logic_error("bad"); });
  // Lasts a second, so it would still be running after one frame if the exception did not end it.
  // The final count of zero depends on that.
  runner.value([&] { return x; }, [&](float) { throw std::runtime_error("setter failed"); }, 1, 1);
  // Created last, so its callback shows that the pass went on after both failures.
  runner.value([&] { return 0.0f; }, [](float) {}, 1, 0).onComplete([&] { after = true; });
  EXPECT_NO_THROW(runner.update(kFrame));
  EXPECT_EQ(x, 1.0f);
  EXPECT_TRUE(after);
  // The two lines come in the order in which the tweens were created: the callback's error first,
  // then the setter's.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].text.find("bad"), std::string::npos);
  EXPECT_NE(log.lines()[1].text.find("setter failed"), std::string::npos);
  EXPECT_EQ(runner.activeCount(), 0u);  // a failing setter ends its tween
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  Image& image = b.addComponent<Image>();
  int completions = 0;
  Tween move = tweens().moveLocal(a, {1, 0, 0}, 0.5).onComplete([&] { ++completions; });
  Tween fade = tweens().fade(image, 0, 0.5).onComplete([&] { ++completions; });
  // This overload takes b as its target, which ties the tween to b's life although its getter and
  // setter never touch b.
  Tween value = tweens().value(b, [] { return 0.0f; }, [&](float) {}, 1, 0.5).onComplete([&] { ++completions; });
  step(3);
  app.destroyNow(a);
  app.destroyNow(b);
  EXPECT_TRUE(move.isActive());  // until the next update notices
  step();
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(fade.isActive());
  EXPECT_FALSE(value.isActive());
  EXPECT_EQ(tweens().activeCount(), 0u);
  // Runs well past the 0.5 s at which the callbacks would have been due. Losing the target counts
  // neither as a completion nor as an error.
  step(30);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(TweenTest, DestroyingOnlyTheComponentEndsItsTween) {
  SceneObject& o = object();
  Image& image = o.addComponent<Image>();
  Tween fade = tweens().fade(image, 0, 0.5);
  Tween move = tweens().moveLocal(o, {1, 0, 0}, 0.5);
  app.destroyNow(o);
  step();
  EXPECT_FALSE(fade.isActive());
  EXPECT_FALSE(move.isActive());
}

TEST_F(TweenTest, AStaleHandleIsDetectedAfterItsSlotIsReused) {
  SceneObject& o = object();
  int firstDone = 0, secondDone = 0;
  // Zero duration, so the next step ends it and frees its slot for the second tween, while the
  // handle here still refers to the old use of that slot.
  Tween first = tweens().moveLocal(o, {1, 0, 0}, 0).onComplete([&] { ++firstDone; });
  step();
  Tween second = tweens().moveLocal(o, {2, 0, 0}, 0.5).onComplete([&] { ++secondDone; });
  EXPECT_EQ(first.id().index, second.id().index);  // the same slot, reused
  EXPECT_NE(first.id().generation, second.id().generation);
  EXPECT_FALSE(first.isActive());
  EXPECT_TRUE(second.isActive());
  first.kill();  // a no-op: it does not reach the new tween
  // Had this reached the second tween, firstDone would end at 101 instead of 1.
  first.onComplete([&] { firstDone += 100; });
  first.ease(Ease::InQuad);
  EXPECT_EQ(first.duration(), 0.0);
  EXPECT_TRUE(second.isActive());
  step(15);
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);
  EXPECT_FALSE(Tween().isActive());
}

TEST_F(TweenTest, ThePoolIsReusedInSteadyState) {
  SceneObject& o = object();
  for (int cycle = 0; cycle < 50; ++cycle) {
    // The move ends after three frames and the fade after six, so each cycle starts with both
    // slots free. One hundred tweens are created in all, yet two slots are enough.
    tweens().moveLocal(o, {1, 0, 0}, 0.1);
    // The image is added in the first cycle and found again in the other 49.
    tweens().fade(o.getComponent<Image>() ? *o.getComponent<Image>() : o.addComponent<Image>(), 0, 0.2);
    step(6);
  }
  EXPECT_EQ(tweens().activeCount(), 0u);
  EXPECT_EQ(tweens().poolSize(), 2u);
}

TEST_F(TweenTest, KillTweensOfKillsEveryTweenOfThatTargetOnly) {
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  Image& image = a.addComponent<Image>();
  int completions = 0;
  tweens().moveLocal(a, {1, 0, 0}, 0.5).onComplete([&] { ++completions; });
  tweens().scale(a, {2, 2, 2}, 0.5).onComplete([&] { ++completions; });
  Tween ofImage = tweens().fade(image, 0, 0.5);
  Tween ofB = tweens().moveLocal(b, {1, 0, 0}, 0.5);
  Sequence seq = tweens().sequence();
  // For the first half second object B follows its own tween, then the sequence takes it to {0, 5,
  // 0}. That end position proves that the sequence outlived the loss of its first tween.
  seq.append(tweens().moveLocal(a, {5, 0, 0}, 0.5)).append(tweens().moveLocal(b, {0, 5, 0}, 0.5));
  EXPECT_EQ(tweens().killTweensOf(a), 3u);  // two of its own and one in the sequence
  EXPECT_TRUE(ofImage.isActive());          // the component's tween is its own
  EXPECT_TRUE(ofB.isActive());
  EXPECT_TRUE(seq.isActive());
  step(30);
  // The two killed tweens of A carried callbacks, and neither may run.
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(a.localPosition(), (Vec3{}));
  EXPECT_EQ(b.localPosition(), (Vec3{0, 5, 0}));
  EXPECT_EQ(tweens().killTweensOf(a), 0u);
}

// --- sequences ----------------------------------------------------------------------------------

TEST_F(TweenTest, SequenceAppendJoinAndIntervalLayOutTheTimeline) {
  SceneObject& o = object();
  SceneObject& other = object("Other");
  Image& image = other.addComponent<Image>();
  std::vector<std::string> events;
  Sequence seq = tweens().sequence();
  // The timeline is: move from 0 to 0.5 s, scale joined to it from 0 to 0.3, interval from 0.5 to
  // 0.7, second move from 0.7 to 1.2, fade joined to that from 0.7 to 0.9. A join starts together
  // with the last thing appended and adds nothing to the total when it is the shorter one.
  seq.append(tweens().moveLocal(o, {1, 0, 0}, 0.5).ease(Ease::Linear).onComplete([&] { events.push_back("move"); }))
      .join(tweens().scale(other, {3, 3, 3}, 0.3).ease(Ease::Linear).onComplete([&] { events.push_back("scale"); }))
      .appendInterval(0.2)
      .append(tweens().moveLocal(o, {1, 2, 0}, 0.5).ease(Ease::Linear).onComplete([&] { events.push_back("up"); }))
      .join(tweens().fade(image, 0, 0.2).ease(Ease::Linear))
      .onComplete([&] { events.push_back("sequence"); });
  EXPECT_DOUBLE_EQ(seq.duration(), 0.5 + 0.2 + 0.5);
  EXPECT_EQ(tweens().activeCount(), 1u);  // the sequence counts as one

  step(6);  // 0.2 s: both the first move and the joined scale are running
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {0.4f, 0, 0}));
  // 0.2 s of the 0.3 s scale, which goes from 1 to 3.
  EXPECT_TRUE(nearlyEqual(other.localScale(), {1 + 2 * 0.2f / 0.3f, 1 + 2 * 0.2f / 0.3f, 1 + 2 * 0.2f / 0.3f}));
  step(9);  // 0.5 s
  // Ordered by the time each tween ended, 0.3 s before 0.5 s, and not by the order in which they
  // were added.
  EXPECT_EQ(events, (std::vector<std::string>{"scale", "move"}));
  EXPECT_EQ(o.localPosition(), (Vec3{1, 0, 0}));
  step(6);  // 0.7 s: the interval is over, nothing moved during it
  // The summed frame times may land a hair beyond 0.7 s, in which case the second move has just
  // begun; hence a small tolerance and not an exact comparison.
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {1, 0, 0}, 1e-6f));
  EXPECT_NEAR(image.color.a, 1.0f, 1e-6f);
  step(3);  // 0.8 s: the second move started from where the first ended, read when it started
  // 0.1 s into a 0.5 s move from y = 0 to 2 gives 0.4. The fade, which began at the same moment,
  // has done 0.1 of its 0.2 s.
  EXPECT_TRUE(nearlyEqual(o.localPosition(), {1, 2 * 0.1f / 0.5f, 0}));
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
  step(11);  // 1.1667 s
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(seq.isActive());
  step();  // 1.2 s: the 36th update
  EXPECT_EQ(events, (std::vector<std::string>{"scale", "move", "up", "sequence"}));
  EXPECT_EQ(o.localPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(image.color.a, 0.0f);
  EXPECT_FALSE(seq.isActive());
  EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, JoinWithNothingBeforeStartsAtZeroAndJoinAfterAnIntervalStartsWithIt) {
  SceneObject& o = object();
  Sequence seq = tweens().sequence();
  // The move takes 0 to 0.2 s and the interval 0.2 to 0.7 s, so the total is 0.7 s. After 15
  // frames, 0.5 s, the scale is done while the interval still keeps the sequence alive; six more
  // frames make 21, which is 0.7 s.
  seq.join(tweens().moveLocal(o, {1, 0, 0}, 0.2)).appendInterval(0.5).join(tweens().scale(o, {2, 2, 2}, 0.3));
  EXPECT_DOUBLE_EQ(seq.duration(), 0.7);  // the scale runs from 0.2 to 0.5, inside the interval
  step(15);
  EXPECT_EQ(o.localScale(), (Vec3{2, 2, 2}));
  EXPECT_TRUE(seq.isActive());
  step(6);
  EXPECT_FALSE(seq.isActive());
}

TEST_F(TweenTest, KillingASequenceRunsNoCallbackAndLeavesValuesWhereTheyAre) {
  SceneObject& o = object();
  int completions = 0;
  Sequence seq = tweens().sequence();
  Tween first = tweens().moveLocal(o, {1, 0, 0}, 0.5).onComplete([&] { ++completions; });
  Tween second = tweens().moveLocal(o, {2, 0, 0}, 0.5).onComplete([&] { ++completions; });
  seq.append(first).append(second).onComplete([&] { ++completions; });
  // 20 frames are 15 for the first tween and 5 of the second, so the kill comes while the second
  // is moving. Killing the sequence has to end that tween as well.
  step(20);
  EXPECT_EQ(completions, 1);  // the first tween
  const Vec3 left = o.localPosition();
  seq.kill();
  EXPECT_FALSE(seq.isActive());
  EXPECT_FALSE(second.isActive());
  EXPECT_EQ(tweens().activeCount(), 0u);
  step(30);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(o.localPosition(), left);
  seq.kill();  // no-op
}

TEST_F(TweenTest, KillingATweenInASequenceLeavesTheSequenceRunning) {
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  bool sequenceDone = false;
  Sequence seq = tweens().sequence();
  Tween skipped = tweens().moveLocal(a, {1, 0, 0}, 0.5);
  seq.append(skipped).append(tweens().moveLocal(b, {1, 0, 0}, 0.5)).onComplete([&] { sequenceDone = true; });
  // The killed tween keeps its half second in the timeline: the next one does not move up but
  // still starts at 0.5 s, after 15 frames.
  skipped.kill();
  step(15);
  EXPECT_EQ(a.localPosition(), (Vec3{}));
  EXPECT_TRUE(nearlyEqual(b.localPosition(), {}, 1e-6f));  // its turn has only just come
  step(15);
  EXPECT_EQ(b.localPosition(), (Vec3{1, 0, 0}));
  EXPECT_TRUE(sequenceDone);
}

TEST_F(TweenTest, ASequenceWhoseTweenTargetIsDestroyedGoesOn) {
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  int completions = 0;
  Sequence seq = tweens().sequence();
  seq.append(tweens().moveLocal(a, {1, 0, 0}, 0.5).onComplete([&] { ++completions; }))
      .append(tweens().moveLocal(b, {1, 0, 0}, 0.5).onComplete([&] { ++completions; }))
      .onComplete([&] { ++completions; });
  // Object A goes while its own tween is the one playing. With the other 25 frames the full second
  // of the timeline has passed, so the second tween and the sequence both end on time.
  step(5);
  app.destroyNow(a);
  step(25);
  EXPECT_EQ(completions, 2);  // b's tween and the sequence
  EXPECT_EQ(b.localPosition(), (Vec3{1, 0, 0}));
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(TweenTest, ASequenceIsBuiltBeforeItStarts) {
  SceneObject& o = object();
  Sequence seq = tweens().sequence();
  seq.append(tweens().moveLocal(o, {1, 0, 0}, 0.5));
  Tween running = tweens().scale(o, {2, 2, 2}, 0.5);
  Tween inSequence = tweens().moveLocal(o, {0, 1, 0}, 0.5);
  Sequence other = tweens().sequence();
  // A tween can belong to one sequence only, so this makes the append to the first sequence below
  // throw.
  other.append(inSequence);
  EXPECT_THROW(seq.append(inSequence), std::logic_error);  // already in a sequence
  seq.append(Tween());  // a handle to nothing: a no-op
  EXPECT_DOUBLE_EQ(seq.duration(), 0.5);
  // The first update starts the first sequence and the free-standing scale tween. From here on the
  // sequence takes no more entries and that tween can no longer be put into one.
  step();
  EXPECT_THROW(seq.append(tweens().scale(o, {3, 3, 3}, 0.5)), std::logic_error);  // the sequence started
  EXPECT_THROW(seq.appendInterval(1), std::logic_error);
  Sequence fresh = tweens().sequence();
  EXPECT_THROW(fresh.append(running), std::logic_error);  // the tween started on its own
  Tween finished = tweens().moveLocal(o, {0, 0, 0}, 0);
  step();
  fresh.append(finished);  // no longer active: left out
  EXPECT_DOUBLE_EQ(fresh.duration(), 0.0);
}

TEST_F(TweenTest, AnEmptySequenceCompletesAtTheNextUpdate) {
  bool done = false;
  // With a total length of zero it behaves like a zero-duration tween: it stays active until an
  // update comes, and its callback still runs.
  Sequence seq = tweens().sequence().onComplete([&] { done = true; });
  EXPECT_TRUE(seq.isActive());
  step();
  EXPECT_TRUE(done);
  EXPECT_FALSE(seq.isActive());
}

}  // namespace
}  // namespace ll
