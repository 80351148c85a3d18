/*
 * Checks the component that moves an item's content smoothly towards its tracked card and shows or
 * hides it with the sightings. The tests build their cards, run a frame for the first activation,
 * then move the card in a simulated kit and count frames, since much depends on the very frame in
 * which something happens. A loss has to last for the follower's delay before the content hides,
 * so TargetFound and TargetLost mark the start and end of an appearance, not each report of the
 * kit. Further tests cover speeds and curves, visibility left to the scene, and a card in view
 * before its scene.
 */
#include "tracking/smooth_ar.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/math/curve.h"
#include "engine/math/quat.h"
#include "unit/tracking/tracking_fixture.h"

// Outside namespace ll, so that the suite can be named after the component it tests.
namespace {

using ll::Quat;
using ll::TrackedItem;
using ll::Vec3;

constexpr Vec3 kTable{-0.2f, 0.05f, 0.3f};  // where the content lies before the card is seen
constexpr Vec3 kSeen{0, 0, 0.3f};
constexpr Vec3 kElsewhere{0.1f, -0.05f, 0.4f};

class SmoothAR : public ll::TrackingFixture {
 protected:
  // One card, T-01; `configure` runs before any hook does.
  TrackedItem buildOne(const std::function<void(ll::SmoothAR&)>& configure = {}) {
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    TrackedItem item = addItem("T-01", kTable);
    if (configure) configure(*item.follower);
    return item;
  }

  // Counts the follower's own events from now on.
  void countEvents(ll::SmoothAR& follower) {
    // The counters belong to the fixture, so two followers counted in one test add up.
    follower.TargetFound.subscribe([this] { ++found; });
    follower.TargetLost.subscribe([this] { ++lost; });
  }

  int found = 0;
  int lost = 0;
};

TEST_F(SmoothAR, HidesItsContentAndTakesOverVisibilityFromTheKitAtFirstActivation) {
  TrackedItem item = buildOne();
  // Checked before the first frame, to show that the changes below come from the activation and
  // not from how the item was built.
  ASSERT_TRUE(item.content->activeSelf());
  ASSERT_TRUE(item.target->showsOwnObject);
  runFrames(1);
  EXPECT_FALSE(item.content->activeSelf());
  EXPECT_FALSE(item.target->showsOwnObject);
}

TEST_F(SmoothAR, RaisesTargetFoundBeforeTheContentIsShownAtTheFirstSighting) {
  TrackedItem item = buildOne();
  runFrames(1);
  // Read inside the handler: after the frame the content is shown either way, and the order would
  // be lost.
  std::vector<bool> shownDuringFound;
  item.follower->TargetFound.subscribe([&] { shownDuringFound.push_back(item.content->activeSelf()); });

  showAt("T-01", kSeen);
  runFrames(1);
  ASSERT_EQ(shownDuringFound.size(), 1u);
  EXPECT_FALSE(shownDuringFound[0]) << "handlers of TargetFound must see the content still hidden";
  EXPECT_TRUE(item.content->activeSelf());
  EXPECT_EQ(countLog("Target Found"), 1u);
}

TEST_F(SmoothAR, ShortDropOutNeverHidesTheContentAndRaisesNothing) {
  TrackedItem item = buildOne([](ll::SmoothAR& f) { f.delay = 0.2f; });
  countEvents(*item.follower);
  runFrames(1);
  showAt("T-01", kSeen);
  runFrames(1);
  ASSERT_EQ(found, 1);
  // Taken after the first sighting has logged its line; the drop-out must add nothing to it.
  const std::size_t logLines = app.log().totalWritten();

  kit.hide("T-01");
  for (int i = 0; i < 3; ++i) {  // 0.1 s at 30 fps
    runFrames(1);
    EXPECT_TRUE(item.content->activeSelf()) << "frame " << i << " of the drop-out";
  }
  kit.show("T-01");
  // The loss is reported in the first of the three frames above and the hide is due six frames
  // later, in the seventh. Left running, it would strike in about the fourth of these fifteen.
  for (int i = 0; i < 15; ++i) {  // past the time the hide would have come
    runFrames(1);
    EXPECT_TRUE(item.content->activeSelf()) << "frame " << i << " after the card came back";
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(app.log().totalWritten(), logLines);
}

TEST_F(SmoothAR, LossLongerThanTheDelayHidesTheContentAndRaisesTargetLostOnce) {
  TrackedItem item = buildOne([](ll::SmoothAR& f) { f.delay = 0.2f; });
  countEvents(*item.follower);
  runFrames(1);
  showAt("T-01", kSeen);
  runFrames(1);

  kit.hide("T-01");
  runFrames(1);  // the kit reports the loss; 0.2 s from here is 6 frames
  runFrames(5);
  EXPECT_TRUE(item.content->activeSelf());
  EXPECT_EQ(lost, 0);
  // The sixth frame after the report ends the delay; the content goes and the event comes in the
  // same frame.
  runFrames(1);
  EXPECT_FALSE(item.content->activeSelf());
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(countLog("Target Lost"), 1u);

  // The card stays away for another second, which must not count as a further loss.
  runSeconds(1);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(countLog("Target Lost"), 1u);
}

TEST_F(SmoothAR, SightingAfterALossIsANewAppearanceWithItsClockRestarted) {
  TrackedItem item = buildOne();
  runFrames(1);
  showAt("T-01", kSeen);
  runFrames(1);
  kit.hide("T-01");
  runSeconds(0.5);
  ASSERT_FALSE(item.content->activeSelf());

  item.follower->alpha = 0.5f;  // what a curve left behind
  struct Seen {
    double actualTime;
    float alpha;
    double now;
  };
  std::vector<Seen> seen;
  item.follower->TargetFound.subscribe(
      [&] { seen.push_back({item.follower->actualTime, item.follower->alpha, app.time()}); });
  // Lets time pass while the card is away, so that a clock still running from the first appearance
  // would be clearly behind.
  runSeconds(1);
  kit.show("T-01");
  runFrames(1);
  ASSERT_EQ(seen.size(), 1u);
  // Equal exactly: the clock is set to the application's time of this very frame, and before the
  // handlers run, as is alpha.
  EXPECT_EQ(seen[0].actualTime, seen[0].now);
  EXPECT_EQ(seen[0].alpha, 0.0f);
  EXPECT_TRUE(item.content->activeSelf());
  EXPECT_EQ(countLog("Target Found"), 2u);
}

TEST_F(SmoothAR, AFrameOfOneOverSpeedPosSnapsThePositionWhileTheRotationLags) {
  // A frame lasts 1/15 s. Position covers 15 * 1/15 = 1, the whole way, while rotation covers 3 *
  // 1/15 = 0.2 of it.
  app.fixFrameRate(15);
  TrackedItem item = buildOne([](ll::SmoothAR& f) {
    f.speedPos = 15;
    f.speedRot = 3;
  });
  runFrames(1);
  const Quat turned = ll::fromEuler(0, 90, 0);
  showAt("T-01", kSeen, turned);
  runFrames(1);
  EXPECT_TRUE(ll::nearlyEqual(item.content->position(), kSeen, 1e-6f));
  const Quat rotation = item.content->rotation();
  // A fifth of 90 degrees is about 18 degrees turned and 72 still to go, well clear of both
  // bounds.
  EXPECT_GT(ll::angleBetween(rotation, Quat{}), 1.0f) << "the rotation starts to follow";
  EXPECT_GT(ll::angleBetween(rotation, turned), 45.0f) << "but a fifth of the way is far from there";
}

TEST_F(SmoothAR, ARateOfZeroOrBelowKeepsTheContentStill) {
  struct Case {
    const char* card;
    float speedPos;
    float speedRot;
  };
  // Negative rates are included because, used as they are, they would push the content away from
  // the card instead of leaving it still.
  const std::vector<Case> cases = {{"T-01", 0, 0}, {"T-02", -1, -1}, {"T-03", -15, -3}};
  std::vector<TrackedItem> items;
  {
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    for (const Case& c : cases) {
      items.push_back(addItem(c.card, kTable));
      items.back().follower->speedPos = c.speedPos;
      items.back().follower->speedRot = c.speedRot;
    }
  }
  runFrames(1);
  for (const Case& c : cases) showAt(c.card, kSeen, ll::fromEuler(30, 90, 0));
  runSeconds(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].card);
    // The content must be shown, or standing still would prove nothing: hidden content may not be
    // following at all.
    ASSERT_TRUE(items[i].content->activeSelf());
    EXPECT_EQ(items[i].content->position(), kTable);
    EXPECT_TRUE(ll::sameRotation(items[i].content->rotation(), Quat{}));
  }
}

TEST_F(SmoothAR, WithoutActiveControlLeavesVisibilityToTheSceneRaisesNothingAndFollowsWhileShown) {
  TrackedItem shown, hidden;
  {
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    shown = addItem("T-01", kTable);
    hidden = addItem("T-02", kTable);
    // One content shown by the scene and one hidden, so that a follower forcing either state would
    // be noticed.
    hidden.content->setActive(false);
    shown.follower->isActiveControl = false;
    hidden.follower->isActiveControl = false;
  }
  countEvents(*shown.follower);
  countEvents(*hidden.follower);
  runFrames(1);
  EXPECT_TRUE(shown.content->activeSelf());
  EXPECT_FALSE(hidden.content->activeSelf());
  EXPECT_TRUE(shown.target->showsOwnObject);

  showAt("T-01", kSeen);
  showAt("T-02", kSeen);
  runSeconds(1);
  // Following depends on the content being shown, whoever shows it: the visible one reaches the
  // card, the hidden one stays where it lay.
  EXPECT_TRUE(ll::nearlyEqual(shown.content->position(), kSeen));
  EXPECT_EQ(hidden.content->position(), kTable);

  kit.hide("T-01");
  kit.hide("T-02");
  runSeconds(1);
  EXPECT_TRUE(shown.content->activeSelf());
  EXPECT_FALSE(hidden.content->activeSelf());
  EXPECT_EQ(found, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(countLog("Target Found"), 0u);
  EXPECT_EQ(countLog("Target Lost"), 0u);
}

TEST_F(SmoothAR, WithAPositionCurveRisingFromZeroStartsStillAtEachAppearanceThenFollows) {
  TrackedItem item = buildOne([](ll::SmoothAR& f) {
    f.useCurvePos = true;
    // The curve gives the rate by the time since the card appeared: 0 at the start, rising to 30
    // at 0.5 s. One frame of 1/30 s later it is 2, so the content begins to move in the second
    // frame.
    f.curvePos = ll::Curve::linear(0, 0, 0.5f, 30);
  });
  runFrames(1);

  showAt("T-01", kSeen);
  runFrames(1);
  EXPECT_EQ(item.content->position(), kTable) << "first appearance";
  runFrames(1);
  EXPECT_NE(item.content->position(), kTable);
  runSeconds(1);
  EXPECT_TRUE(ll::nearlyEqual(item.content->position(), kSeen));

  kit.hide("T-01");
  runSeconds(0.5);
  ASSERT_FALSE(item.content->activeSelf());
  // The card comes back in another place while the content still lies at kSeen.
  showAt("T-01", kElsewhere);
  runFrames(1);
  // The content stands still for one frame here too, so the curve starts anew with the appearance.
  // Read from the first one, it would be at its full rate by now.
  EXPECT_TRUE(ll::nearlyEqual(item.content->position(), kSeen)) << "second appearance";
  runFrames(1);
  EXPECT_FALSE(ll::nearlyEqual(item.content->position(), kSeen));
  runSeconds(1);
  EXPECT_TRUE(ll::nearlyEqual(item.content->position(), kElsewhere));
}

TEST_F(SmoothAR, DeactivatingTheFollowerWhileTheHideWaitsEndsTheHideWithoutHiding) {
  TrackedItem item = buildOne([](ll::SmoothAR& f) { f.delay = 0.2f; });
  countEvents(*item.follower);
  runFrames(1);
  showAt("T-01", kSeen);
  runFrames(1);
  kit.hide("T-01");
  runFrames(1);  // the hide now waits

  ll::SceneObject& followerObject = item.follower->object();
  // Only the follower's object is switched off; the content is a different object and stays as it
  // is.
  followerObject.setActive(false);
  // Longer than the delay of 0.2 s, so a hide that went on waiting would have come by now. The
  // same time after the return shows that it is not taken up again.
  runSeconds(0.5);
  followerObject.setActive(true);
  runSeconds(0.5);
  EXPECT_TRUE(item.content->activeSelf());
  // The return is not treated as a first activation, which would have hidden the content.
  EXPECT_FALSE(item.follower->isFirstInit);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(countLog("Target Lost"), 0u);
}

// The camera is already on the card while the scene that follows it loads, as on a phone held
// over the table during start-up.
TEST_F(SmoothAR, ShowsTheContentOfACardAlreadyInViewWhenItsSceneComesUp) {
  // Filled by the scene's builder while frames run, hence captured by reference and checked for
  // null before it is used.
  TrackedItem item;
  app.setScenes({{"Before", [](ll::Application&) {}},
                 {"Cards", [&](ll::Application&) {
                    addTrackingSetup();
                    item = addItem("T-01", kTable);
                  }}});
  app.start(0);
  // The card comes into view before its target and follower exist. It is not shown again later, so
  // the follower has to pick up a sighting that is already under way.
  showAt("T-01", kSeen);
  app.loadSceneAsync(1);
  runSeconds(0.5);
  ASSERT_NE(item.follower, nullptr);
  EXPECT_TRUE(item.target->isTracked());
  EXPECT_TRUE(item.content->activeSelf()) << "the card is in view, its content must be shown";
  // The sighting is reported exactly once, although it began before the scene was there.
  EXPECT_EQ(countLog("Target Found"), 1u);
}

}  // namespace
