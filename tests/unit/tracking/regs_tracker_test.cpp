/*
 * Checks what handlers of a page tracker's events see while they run. For a found page as for a
 * lost one, the active page is still the one from before the change and is updated once the
 * handlers are done. The tests move pages in and out of view through a simulated kit, collect
 * snapshots taken inside the handlers and compare them with the state after the frame.
 */
#include "tracking/regs_tracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "unit/tracking/tracking_fixture.h"

// Outside namespace ll, so that the suite can be named after the component it tests.
namespace {

using ll::TrackedItem;

// The registry part of the main scene: two pages under one tracker.
class RegsTracker : public ll::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    {
      // The scope has to close, with both pages linked to the tracker, before the first frame
      // below.
      ll::Application::BuildScope scope(app);
      addTrackingSetup();
      auto& tracker = app.createObject("Trackers").addComponent<ll::RegsTracker>();
      page1 = addItem("Page-1");
      page2 = addItem("Page-2");
      tracker.targets = {*page1.follower, *page2.follower};
    }
    runFrames(1);
  }

  // What a handler sees of the tracker's state while it runs.
  struct Seen {
    ll::SmoothAR* page;
    ll::SmoothAR* activeReg;
    bool isRegActive;
  };
  // The handler keeps a reference to the list after this call returns, so the list must live as
  // long as events may be raised.
  void record(ll::Event<ll::Ref<ll::SmoothAR>>& event, std::vector<Seen>& seen) {
    event.subscribe([this, &seen](ll::Ref<ll::SmoothAR> page) {
      seen.push_back({page.get(), ll::RegsTracker::ActiveReg(app).get(), ll::RegsTracker::IsRegActive(app)});
    });
  }

  TrackedItem page1, page2;
};

TEST_F(RegsTracker, RegFoundHandlersStillSeeThePreviousPage) {
  std::vector<Seen> seen;
  record(ll::RegsTracker::RegFound(app), seen);
  showAt("Page-1", {-0.1f, -0.1f, 0.35f});
  runFrames(1);
  // Page 1 stays in view, so this is a switch from one page to the other with no loss between
  // them.
  showAt("Page-2", {0.1f, -0.1f, 0.35f});
  runFrames(1);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].page, page1.follower);
  // Nothing was active before the first page, hence null and false. In the second snapshot page 1
  // is still active while page 2 is being reported.
  EXPECT_EQ(seen[0].activeReg, nullptr);
  EXPECT_FALSE(seen[0].isRegActive);
  EXPECT_EQ(seen[1].page, page2.follower);
  EXPECT_EQ(seen[1].activeReg, page1.follower);
  EXPECT_TRUE(seen[1].isRegActive);
  EXPECT_EQ(ll::RegsTracker::ActiveReg(app).get(), page2.follower);
}

TEST_F(RegsTracker, RegLostHandlersStillSeeTheLostPageAsActive) {
  showAt("Page-1", {-0.1f, -0.1f, 0.35f});
  runFrames(1);
  std::vector<Seen> seen;
  record(ll::RegsTracker::RegLost(app), seen);
  kit.hide("Page-1");
  runSeconds(0.5);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].page, page1.follower);
  EXPECT_EQ(seen[0].activeReg, page1.follower);
  EXPECT_TRUE(seen[0].isRegActive);
  // Cleared after the handler: the snapshot holds page 1 and true, the state now null and false.
  EXPECT_EQ(ll::RegsTracker::ActiveReg(app).get(), nullptr);
  EXPECT_FALSE(ll::RegsTracker::IsRegActive(app));
}

}  // namespace
