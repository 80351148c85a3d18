/*
 * Checks four components that turn found markers and read codes into objects shown or hidden: a
 * hint, a board's content, a level and a requirement's object. Each has a fixture that builds a
 * small scene inside a build scope; the tests then drive the simulated kit and look at activeSelf.
 * Kit calls take effect in the frames run after them, so a frame goes between steps whose order
 * matters. Where a repeated reaction would not change what is shown, log lines or restarts are
 * counted instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/tracking/tracked_target.h"
#include "tracking/cards_tracker.h"
#include "tracking/find_marker_controller.h"
#include "tracking/level3_ar_requirement.h"
#include "tracking/qr_levels_switcher.h"
#include "tracking/qr_tracker_levels.h"
#include "unit/levels/level_fixture.h"

// Outside namespace ll, so that the suites can be named after the components they test.
namespace {

using ll::TrackedItem;
using ll::test::LevelBoard;

constexpr ll::Vec3 kSeen{0, 0, 0.3f};

// --- FindMarkerController ----------------------------------------------------------------------

// The hint and its controller on objects of their own, as in the main scene, watching cards T-01
// and T-02 and level board L-1.
class FindMarkerController : public ll::test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    hint = &app.createObject("Find Marker Hint");
    hint->setActive(false);  // the controller, not the scene, decides
    marker = &app.createObject("Marker Hints").addComponent<ll::FindMarkerController>();
    marker->ui = *hint;
    for (const char* name : {"T-01", "T-02"}) {
      cards.push_back(addItem(name));
      marker->targets.emplace_back(*cards.back().follower);
    }
    board = addBoard("L-1", "LEVEL-1");
    // Boards have a list apart from the cards, yet both kinds count into the one foundTargets.
    marker->targetsL.emplace_back(*board.follower);
  }

  ll::SceneObject* hint = nullptr;
  ll::FindMarkerController* marker = nullptr;
  std::vector<TrackedItem> cards;
  LevelBoard board;
};

TEST_F(FindMarkerController, ShowsTheHintAtStartAndHidesItInTheFrameACardsContentShows) {
  runFrames(1);
  EXPECT_TRUE(hint->activeSelf());
  // A second without a sighting: the hint does not go away by itself.
  runSeconds(1);
  EXPECT_TRUE(hint->activeSelf());

  showAt("T-01", kSeen);
  runFrames(1);
  // Both states are read after the same single frame, so the content and the hint are not seen
  // together even for one frame.
  ASSERT_TRUE(cards[0].content->activeSelf());
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(marker->foundTargets, 1);
}

TEST_F(FindMarkerController, ShortDropOutKeepsTheHintHidden) {
  runFrames(1);
  showAt("T-01", kSeen);
  runFrames(1);
  kit.hide("T-01");
  runSeconds(0.1);  // within the card's delay of 0.2 s
  kit.show("T-01");
  // Checked frame by frame, because a hint that flashed up once would be missed by a single check
  // at the end.
  for (int i = 0; i < 15; ++i) {
    runFrames(1);
    EXPECT_FALSE(hint->activeSelf()) << "frame " << i;
  }
  // Still 1: the return of the card is not added to a count that the short loss never lowered.
  EXPECT_EQ(marker->foundTargets, 1);
}

TEST_F(FindMarkerController, OneOfTwoItemsLostLeavesOneCountedAndTheHintHidden) {
  struct Case {
    const char* first;
    const char* second;
  };
  // Card before card, board before card and card before board: whichever list the first loss comes
  // from, the item of the other must keep the hint hidden.
  const std::vector<Case> cases = {{"T-01", "T-02"}, {"L-1", "T-01"}, {"T-02", "L-1"}};
  runFrames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    showAt(c.first, kSeen);
    showAt(c.second, kSeen);
    runFrames(1);
    ASSERT_EQ(marker->foundTargets, 2);
    kit.hide(c.first);
    // One second outlasts both the loss delay of a card and the longer one of a board.
    runSeconds(1);
    EXPECT_EQ(marker->foundTargets, 1);
    EXPECT_FALSE(hint->activeSelf());
    // The count goes 2, 1, 0 and the hint returns only at 0. That leaves nothing found, which is
    // the state the next case starts from.
    kit.hide(c.second);
    runSeconds(1);
    EXPECT_EQ(marker->foundTargets, 0);
    EXPECT_TRUE(hint->activeSelf());
  }
}

// --- QRTrackerLevels ---------------------------------------------------------------------------

class QRTrackerLevels : public ll::test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    // The marker L-1 and the code LEVEL-1 are separate inputs to the kit: the content needs the
    // one found and the other read.
    board = addBoard("L-1", "LEVEL-1");
  }

  LevelBoard board;
};

TEST_F(QRTrackerLevels, ShowsTheContentOncePerSightingWhateverIsReadAfterwards) {
  runFrames(1);
  showAt("L-1", kSeen);
  runFrames(1);
  kit.decodeText("LEVEL-1");
  runFrames(1);
  EXPECT_TRUE(board.content->activeSelf());
  // The line is written once per showing, so its count reveals a repeated showing that activeSelf
  // would hide.
  EXPECT_EQ(countLog("new qr found"), 1u);

  // The board's own code again, another level's code and then its own once more: none of these
  // starts a new showing while the board stays found.
  runSeconds(1);
  kit.decodeText("LEVEL-1");
  runSeconds(1);
  kit.decodeText("LEVEL-2");
  runFrames(1);
  kit.decodeText("LEVEL-1");
  runSeconds(1);
  EXPECT_EQ(countLog("new qr found"), 1u) << "the board stayed found: one showing";
  // The first showing does not restart the level. The one after the loss does, hence 0 here and 1
  // at the end.
  EXPECT_EQ(board.level->restarts, 0);

  kit.hide("L-1");
  runSeconds(1);
  ASSERT_FALSE(board.content->activeSelf());
  showAt("L-1", kSeen);
  runFrames(1);
  // The loss cleared the current code, so finding the board again is not enough; the code has to
  // be read anew.
  kit.decodeText("LEVEL-1");
  runSeconds(1);
  EXPECT_TRUE(board.content->activeSelf());
  EXPECT_EQ(countLog("new qr found"), 2u);
  EXPECT_EQ(board.level->restarts, 1);
}

TEST_F(QRTrackerLevels, CodeReadBeforeTheBoardIsFoundShowsTheContentInTheFrameItIsFound) {
  runFrames(1);
  kit.decodeText("LEVEL-1");
  // The code stays current for two seconds with no board in view, so it need not be read again
  // once the board is found.
  runSeconds(2);
  EXPECT_FALSE(board.content->activeSelf());
  EXPECT_EQ(countLog("new qr found"), 0u);

  showAt("L-1", kSeen);
  runFrames(1);
  EXPECT_TRUE(board.content->activeSelf());
  EXPECT_EQ(countLog("new qr found"), 1u);
}

TEST_F(QRTrackerLevels, AnotherLevelsCodeShowsNothing) {
  runFrames(1);
  showAt("L-1", kSeen);
  kit.decodeText("LEVEL-2");
  runSeconds(1);
  EXPECT_FALSE(board.content->activeSelf());
  // Marker and code are judged apart: the board counts as found although the code read belongs to
  // another level.
  EXPECT_TRUE(board.follower->Found()) << "the board waits for its own code";
}

// --- QRLevelsSwitcher --------------------------------------------------------------------------

class QRLevelsSwitcher : public ll::test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    level = &app.createObject("Level A");
    // Hidden at first, so that an active level can only be the switcher's doing.
    level->setActive(false);
    switcher = &app.createObject("Levels").addComponent<ll::QRLevelsSwitcher>();
    switcher->level = *level;
    switcher->levelQr = "A";
  }

  // Reads a code and runs the one frame in which the switcher has to react.
  void read(const std::string& code) {
    kit.decodeText(code);
    runFrames(1);
  }

  ll::SceneObject* level = nullptr;
  ll::QRLevelsSwitcher* switcher = nullptr;
};

TEST_F(QRLevelsSwitcher, ActivatesOnTheLevelsCodeAndForgetsTheCodeWhenDisabled) {
  runFrames(1);
  EXPECT_FALSE(level->activeSelf());
  read("A");
  EXPECT_TRUE(level->activeSelf());
  read("B");
  EXPECT_TRUE(level->activeSelf()) << "another code leaves the level as it is";
  // lastQr also takes codes that are not the level's own, which is what makes the next A a change.
  EXPECT_EQ(switcher->lastQr, "B");
  read("A");
  EXPECT_TRUE(level->activeSelf());

  switcher->setEnabled(false);
  // Disabling works at once, with no frame in between. It empties lastQr but leaves the kit's
  // current code alone, so after enabling, A counts as new and shows the level again.
  EXPECT_FALSE(level->activeSelf());
  EXPECT_FALSE(switcher->lastQr.has_value());
  runFrames(1);
  switcher->setEnabled(true);
  runFrames(1);
  EXPECT_TRUE(level->activeSelf()) << "the code still current activates the level again";
}

TEST_F(QRLevelsSwitcher, TheSameCodeAgainDoesNotReactivateALevelHiddenSince) {
  runFrames(1);
  read("A");
  ASSERT_TRUE(level->activeSelf());
  // Hidden from outside the switcher, whose lastQr is still A.
  level->setActive(false);
  // Reading A again equals lastQr, so nothing happens. The switcher reacts to a change of code,
  // not to the code itself: only after B does A activate the level.
  read("A");
  runFrames(5);
  EXPECT_FALSE(level->activeSelf());
  read("B");
  read("A");
  EXPECT_TRUE(level->activeSelf());
}

// --- Level3ARRequirement -----------------------------------------------------------------------

// The requirement on an object of its own, beside its item's target, as in the main scene: the kit
// keeps the target's object hidden until the item is found.
class Level3ARRequirement : public ll::test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    ll::SceneObject& targetObject = app.createObject("Level-3-Req Target");
    requirement = &app.createObject("Level 3 Requirement").addComponent<ll::Level3ARRequirement>();
    // Linked before the scope closes, as is level3 below, so the requirement has both when its
    // hooks first run.
    requirement->arTarget = targetObject.addComponent<ll::TrackedTarget>("Level-3-Req");
    met = &app.createObject("RequirementMet");
    met->setActive(false);
    requirement->level3 = *met;
  }

  ll::Level3ARRequirement* requirement = nullptr;
  ll::SceneObject* met = nullptr;
};

TEST_F(Level3ARRequirement, FoundShowsLevel3sObjectWhichALossLeavesAndContentLostHides) {
  runFrames(1);
  showAt("Level-3-Req", kSeen);
  runFrames(1);
  EXPECT_TRUE(met->activeSelf());
  EXPECT_TRUE(requirement->Level3Tracked());
  EXPECT_EQ(countLog("Level 3 requirement tracked"), 1u);

  kit.hide("Level-3-Req");
  // The loss is noticed, as its log line shows, but it changes neither the object nor
  // Level3Tracked.
  runSeconds(1);
  EXPECT_TRUE(met->activeSelf());
  EXPECT_TRUE(requirement->Level3Tracked());
  EXPECT_EQ(countLog("Level 3 requirement lost"), 1u);

  // Called directly, and effective without a frame: this call, not the loss, resets both the
  // object and the flag.
  requirement->ContentLost();
  EXPECT_FALSE(met->activeSelf());
  EXPECT_FALSE(requirement->Level3Tracked());
}

}  // namespace
