/*
 * Checks the follower of a level board, whose content shows once the board is found and its code
 * read, fades in over two seconds and hides after a loss. Hiding takes two waits in a row, a loss
 * timer and then a hide routine, each as long as the follower's delay. The fixture builds the
 * board with parts to fade and counts the follower's events. The usual order is to build the
 * board, run one frame for its first activation, and only then show the marker and read the code.
 */
#include "tracking/smooth_ar_level.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "tracking/cards_tracker.h"
#include "unit/levels/level_fixture.h"

// Outside namespace ll, so that the suite can be named after the component it tests.
namespace {

using ll::Quat;
using ll::Vec3;
using ll::test::LevelBoard;

constexpr Vec3 kTable{-0.2f, 0.05f, 0.3f};  // where the content lies before the board is seen
constexpr Vec3 kSeen{0, 0, 0.3f};
constexpr const char* kCode = "LEVEL-1";

class SmoothARLevel : public ll::test::LevelFixture {
 protected:
  // Board L-1 with an image, a text and a sprite to fade and a hint shown after a loss; `configure`
  // runs before any hook does.
  LevelBoard buildBoard(const std::function<void(ll::SmoothARLevel&)>& configure = {}) {
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    LevelBoard board = addBoard("L-1", kCode, kTable);
    addFades(board);
    lostHint = &app.createObject("Lost Hint");
    lostHint->setActive(false);
    board.follower->activeOnTargetLost = *lostHint;
    // Runs last, so that it can override what the fixture has set, and still inside the scope.
    if (configure) configure(*board.follower);
    return board;
  }

  // The parts are children of the content. They are added to the fixture's lists as well as the
  // follower's, so after several calls alphas() covers the parts of more than one board.
  void addFades(LevelBoard& board) {
    ll::SmoothARLevel& follower = *board.follower;
    images.push_back(&app.createObject("Picture", board.content).addComponent<ll::Image>());
    texts.push_back(&app.createObject("Caption", board.content).addComponent<ll::TextLabel>());
    sprites.push_back(&app.createObject("Glow", board.content).addComponent<ll::Sprite>());
    follower.images.emplace_back(*images.back());
    follower.textes.emplace_back(*texts.back());
    follower.sprites.emplace_back(*sprites.back());
  }

  // Every faded colour's alpha: images, then texts, then sprites.
  std::vector<float> alphas() const {
    std::vector<float> out;
    for (const ll::Image* image : images) out.push_back(image->color.a);
    for (const ll::TextLabel* text : texts) out.push_back(text->color.a);
    for (const ll::Sprite* sprite : sprites) out.push_back(sprite->color.a);
    return out;
  }

  // The counters belong to the fixture, so calling this for two boards adds up the events of both.
  void countEvents(ll::SmoothARLevel& follower) {
    follower.TargetFound.subscribe([this] { ++found; });
    follower.TargetLost.subscribe([this] { ++lost; });
  }

  // The board is found, then its code read: the content shows in the second frame.
  void findAndRead() {
    showAt("L-1", kSeen);
    runFrames(1);
    kit.decodeText(kCode);
    runFrames(1);
  }

  std::vector<ll::Image*> images;
  std::vector<ll::TextLabel*> texts;
  std::vector<ll::Sprite*> sprites;
  ll::SceneObject* lostHint = nullptr;
  int found = 0;
  int lost = 0;
};

TEST_F(SmoothARLevel, FoundWithoutItsCodeMarksTheBoardFoundButKeepsTheContentHidden) {
  LevelBoard board = buildBoard();
  countEvents(*board.follower);
  runFrames(1);
  showAt("L-1", kSeen);
  // A whole second, to show that the content is withheld and not merely late.
  runSeconds(1);
  EXPECT_FALSE(board.content->activeSelf());
  EXPECT_TRUE(board.follower->Found());
  EXPECT_EQ(found, 1);
  EXPECT_EQ(countLog("Target Found"), 1u);
  EXPECT_EQ(board.level->restarts, 0);
}

TEST_F(SmoothARLevel, SightingWhileTheHideRoutineWaitsCancelsItWithNothingCleared) {
  // With a delay of 0.2 s the loss timer runs out at about 0.2 s and the hide routine would act at
  // about 0.4 s; the 0.3 s below fall between the two.
  LevelBoard board = buildBoard([](ll::SmoothARLevel& f) { f.delay = 0.2f; });
  countEvents(*board.follower);
  runFrames(1);
  findAndRead();
  ASSERT_TRUE(board.content->activeSelf());

  kit.hide("L-1");
  runSeconds(0.3);  // past the loss timer, within the hide routine's own delay
  EXPECT_EQ(app.routines().countOwnedBy(*board.follower), 1u) << "the hide routine waits";
  EXPECT_TRUE(board.content->activeSelf());

  kit.show("L-1");
  runFrames(1);
  // One frame with the board back is enough to end the routine.
  EXPECT_EQ(app.routines().countOwnedBy(*board.follower), 0u);
  runSeconds(1);
  EXPECT_TRUE(board.content->activeSelf());
  EXPECT_FALSE(lostHint->activeSelf());
  // The code is cleared when a hide completes, and this one did not. For the same reason found
  // stays at 1: the board was not counted as lost, so its return is no new sighting.
  EXPECT_EQ(ll::CardsTracker::CurrentQRCode(app), kCode);
  EXPECT_EQ(board.level->clears, 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(lost, 0);
}

TEST_F(SmoothARLevel, LossLongerThanTwoDelaysClearsTheLevelAndTheCodeAndShowsTheLostHint) {
  LevelBoard board = buildBoard([](ll::SmoothARLevel& f) { f.delay = 0.2f; });
  countEvents(*board.follower);
  runFrames(1);
  findAndRead();
  ASSERT_TRUE(board.content->activeSelf());

  kit.hide("L-1");
  // Just past the two waits of 0.2 s each.
  runSeconds(0.45);
  EXPECT_FALSE(board.content->activeSelf());
  EXPECT_TRUE(lostHint->activeSelf());
  EXPECT_FALSE(ll::CardsTracker::CurrentQRCode(app).has_value());
  EXPECT_FALSE(board.follower->Found());
  EXPECT_EQ(board.level->clears, 1);
  EXPECT_EQ(lost, 1);

  // The marker stays away for another second, but the hide runs once for a loss, not again and
  // again.
  runSeconds(1);
  EXPECT_EQ(board.level->clears, 1);
  EXPECT_EQ(lost, 1);
}

TEST_F(SmoothARLevel, ALostBoardHidesAfterTwiceItsDelayAtEveryFrameRate) {
  // The loss timer adds a frame's time at a time: at 25 and 50 frames a second ten or twenty of
  // them fall short of 0.4 by a rounding error, which must not cost a frame.
  struct Case {
    int fps;
    int framesToHide;  // from the first frame without the board to the one that hides it
  };
  // The frames expected are 0.4 s times the rate: 0.4 * 25 = 10, 0.4 * 30 = 12, 0.4 * 50 = 20 and
  // 0.4 * 60 = 24.
  for (const Case& c : {Case{25, 10}, Case{30, 12}, Case{50, 20}, Case{60, 24}}) {
    SCOPED_TRACE(c.fps);
    app.fixFrameRate(c.fps);
    // A new board for each rate, in the same application and on the same marker L-1.
    LevelBoard board = buildBoard();
    runFrames(1);
    findAndRead();
    ASSERT_TRUE(board.content->activeSelf());

    kit.hide("L-1");
    int frames = 0;
    // The limit ends the loop if the content never hides; the comparison below then fails instead
    // of the test hanging.
    while (board.content->activeSelf() && frames < 100) {
      runFrames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToHide);
    board.follower->object().setActive(false);  // this case's board out of the next one's way
    kit.show("L-1");
    runFrames(1);
  }
}

TEST_F(SmoothARLevel, FirstShowingFadesInOverTwoSecondsWithoutARestartAndLaterShowingsRestart) {
  LevelBoard board = buildBoard();
  runFrames(1);
  for (float a : alphas()) EXPECT_EQ(a, 0.0f) << "made transparent at first activation";

  findAndRead();
  ASSERT_TRUE(board.content->activeSelf());
  // Just short of the two seconds, so the alphas must lie strictly between the ends. The last 0.1
  // s bring them to exactly 1, not merely close to it.
  runSeconds(1.9);
  for (float a : alphas()) {
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 1.0f);
  }
  runSeconds(0.1);
  for (float a : alphas()) EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(board.level->restarts, 0);

  kit.hide("L-1");
  runSeconds(0.5);
  ASSERT_FALSE(board.content->activeSelf());
  for (float a : alphas()) EXPECT_EQ(a, 0.0f) << "made transparent again by the hide";

  // The hide cleared the current code, so the board has to be found and its code read again for a
  // second showing.
  findAndRead();
  EXPECT_TRUE(board.content->activeSelf());
  EXPECT_EQ(board.level->restarts, 1);
  runSeconds(2);
  for (float a : alphas()) EXPECT_EQ(a, 1.0f);
}

TEST_F(SmoothARLevel, HideWithinTwoSecondsOfAShowingLeavesTheFadesRunning) {
  LevelBoard board = buildBoard();
  std::vector<std::vector<float>> alphasAtLoss;
  // Copied inside the handler, because the running fades overwrite the zeros soon after.
  board.follower->TargetLost.subscribe([&] { alphasAtLoss.push_back(alphas()); });
  runFrames(1);
  findAndRead();

  kit.hide("L-1");
  // The hide comes at about 0.4 s, well within the two-second fade. It sets the alphas to 0 but
  // does not stop the fades, whose next step raises them again.
  runSeconds(0.5);
  ASSERT_FALSE(board.content->activeSelf());
  ASSERT_EQ(alphasAtLoss.size(), 1u);
  for (float a : alphasAtLoss[0]) EXPECT_EQ(a, 0.0f) << "the hide makes the content transparent";
  for (float a : alphas()) EXPECT_GT(a, 0.0f) << "but the fades go on from where they are";

  // With the 0.5 s above this makes two seconds since the showing: the fades finish on time
  // although the content is hidden.
  runSeconds(1.5);
  for (float a : alphas()) EXPECT_EQ(a, 1.0f);
}

TEST_F(SmoothARLevel, WithoutSpeedsOrCurvesTheContentNeverMoves) {
  LevelBoard board = buildBoard([](ll::SmoothARLevel& f) {
    f.speedPos = 0;
    f.speedRot = 0;
  });
  runFrames(1);
  // Turned as well as moved, so that following in either way would show.
  showAt("L-1", kSeen, ll::fromEuler(30, 90, 0));
  runFrames(1);
  kit.decodeText(kCode);
  runSeconds(1);
  ASSERT_TRUE(board.content->activeSelf());
  EXPECT_EQ(board.content->position(), kTable);
  // A quaternion and its negative stand for the same rotation, so comparing components could fail
  // without any turn.
  EXPECT_TRUE(ll::sameRotation(board.content->rotation(), Quat{}));
}

TEST_F(SmoothARLevel, WithoutActiveFollowSubscribesNothingAndLeavesVisibilityToTheScene) {
  struct Case {
    const char* board;
    bool shownByTheScene;
  };
  // One board shown by the scene and one hidden: with a single board, a follower that forced that
  // very state would pass unnoticed.
  const std::vector<Case> cases = {{"L-1", true}, {"L-2", false}};
  std::vector<LevelBoard> boards;
  {
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    for (const Case& c : cases) {
      boards.push_back(addBoard(c.board, kCode, kTable));
      boards.back().content->setActive(c.shownByTheScene);
      boards.back().follower->isActiveFollow = false;
      addFades(boards.back());
    }
  }
  for (LevelBoard& board : boards) countEvents(*board.follower);
  runFrames(1);
  for (float a : alphas()) EXPECT_EQ(a, 0.0f) << "made transparent all the same";

  for (const Case& c : cases) showAt(c.board, kSeen);
  runFrames(1);
  // Both boards have the same code, so one reading would serve either of them if its follower
  // reacted.
  kit.decodeText(kCode);
  runSeconds(1);
  for (const Case& c : cases) kit.hide(c.board);
  runSeconds(1);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].board);
    const LevelBoard& board = boards[i];
    EXPECT_EQ(board.content->activeSelf(), cases[i].shownByTheScene);
    // No handlers on the target, and it still shows its own object: the follower has not taken
    // visibility over from the kit.
    EXPECT_TRUE(board.target->targetFound.empty());
    EXPECT_TRUE(board.target->targetLost.empty());
    EXPECT_TRUE(board.target->showsOwnObject);
    EXPECT_FALSE(board.follower->Found());
    EXPECT_EQ(board.level->restarts, 0);
    EXPECT_EQ(board.level->clears, 0);
  }
  EXPECT_EQ(found, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(countLog("new qr found"), 0u);
}

}  // namespace
