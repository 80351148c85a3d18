/*
 * Taps fields of a card and checks how the mover sends their texts to the boxes of a page. The
 * fixture builds a card with one tagged area per field, and a page holding the boxes, two labels
 * and a trail. A tap goes in through the area's click handler, and the result is read from the
 * labels' parents, texts and positions at the start, middle or end of a two-second flight. Logged
 * errors are counted at teardown, so a test that expects one has to say so.
 */
#include "cardinfo/move_contrent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardinfo/card_click_handler.h"
#include "engine/localization/localization_table.h"
#include "engine/render/line_renderer.h"
#include "tracking/cards_tracker.h"
#include "unit/tracking/tracking_fixture.h"

// Outside namespace ll, so that the suite can be named after the component it tests.
namespace {

using ll::Vec3;

// Every English text is different, so comparing a label's text also tells which key was used.
constexpr const char* kSheet =
    "Key,English,Russian\n"
    "Moved.Spender,Spender,Отправитель\n"
    "Moved.CreateCoin,New coins,Новые монеты\n"
    "Moved.Receiver,Receiver,Получатель\n"
    "Moved.CoinsX,Receiver 1 coins,Монеты получателю 1\n"
    "Moved.CoinsY,Receiver 2 coins,Монеты получателю 2\n"
    "Moved.Owner,Owner,Владелец\n"
    "Moved.ContractSpender,Contract spender,Отправитель по контракту\n"
    "Moved.ContractReceiver,Contract receiver,Получатель по контракту\n";

// Fields with a box and fields without one, plus a tag that is on no card. Each string serves as
// both object name and tag.
constexpr const char* kFields[] = {
    "SpenderName",    "CreateCoinName",   "Receiver1Name",     "Receiver2Name",
    "Coins1",         "Coins2",           "TransactionNumber", "ContractAndTransactionNumber",
    "UsingHistory",   "ContractNumber",   "ControlNumber",     "ContractControlNumber",
    "QuillmarkOwner", "ContractTerms",    "UsingTransaction1", "UsingTransaction2",
    "UsingContract",  "SpenderSignature", "OwnerSignature",    "Smudge"};

// A card turned and moved away from the page, its fields side by side, and the page's boxes in
// small units (as the scene lays them), each box somewhere else on the page.
class MoveContrent : public ll::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    app.setLocalization(
        std::make_shared<ll::LocalizationTable>(ll::LocalizationTable::fromCsv(kSheet, "test.csv")));
    // Stays open until the end of SetUp, so all the references between the objects are set before
    // the scene is released to run.
    ll::Application::BuildScope scope(app);
    ll::SceneObject& card = app.createObject("Card");
    card.setPosition({0.2f, 0.1f, 0.3f});
    // Turned as well as moved, so a text leaving a field has to rotate to end at zero angles in
    // its box.
    card.setRotation(ll::fromEuler(0, 0, 30));
    float x = 0;
    for (const char* tag : kFields) {
      ll::SceneObject& area = app.createObject(tag, &card);
      area.setTag(tag);
      area.setLocalPosition({x, 0, 0});
      // Spaces the fields so that no two share a starting point: the 20th lies at 0.19.
      x += 0.01f;
      area.addComponent<ll::CardClickHandler>();
    }

    holder = &app.createObject("Page");
    holder->setPosition({-0.1f, -0.1f, 0.35f});
    // Box positions are in these small units: the step of 40 used below is 0.01 in the scene.
    holder->setLocalScale({0.00025f, 0.00025f, 0.00025f});
    mover = &holder->addComponent<ll::MoveContrent>();
    float y = 0;
    // Walks the mover's box references through member pointers and gives each an object of its
    // own. With shared objects, a text sent to the wrong box would go unnoticed.
    for (ll::Ref<ll::SceneObject> ll::MoveContrent::*box : kBoxes) {
      ll::SceneObject& o = app.createObject("Box", holder);
      o.setLocalPosition({0, y, 0});
      y += 40;
      mover->*box = o;
    }
    mover->movedText1 = app.createObject("Text1", holder).addComponent<ll::TextLabel>();
    mover->movedText2 = app.createObject("Text2", holder).addComponent<ll::TextLabel>();
    ll::SceneObject& trailObject = app.createObject("Trail", holder);
    auto& trail = trailObject.addComponent<ll::TrailLocal>();
    trail.myLine = trailObject.addComponent<ll::LineRenderer>();
    // The trail follows the first label from the start; the second one has no trail.
    trail.FollowedObj = mover->movedText1->objectRef();
    mover->trail = trail;
  }
  void TearDown() override {
    // Has to come before the base teardown, while the app and its log are still there to be read.
    EXPECT_EQ(errorCount(), expectedErrors);
    TrackingFixture::TearDown();
  }

  // Finds the area by name, so it takes only strings from the field list; others would give a null
  // pointer.
  void tap(const std::string& tag) {
    ll::SceneObject* area = app.findObject(tag);
    area->getComponent<ll::CardClickHandler>()->BtnClick(*area);
  }
  std::string localized(const char* key) { return app.localization().localize(key); }
  ll::SceneObject& text1() { return mover->movedText1->object(); }
  ll::SceneObject& text2() { return mover->movedText2->object(); }
  ll::LineRenderer& line() { return *mover->trail->myLine; }
  std::size_t errorCount() {
    std::size_t count = 0;
    for (const ll::LogLine& l : app.log().lines()) count += l.level == ll::LogLevel::Error ? 1 : 0;
    return count;
  }

  // Every box the tests name must be listed here, since SetUp creates objects only for these.
  static constexpr ll::Ref<ll::SceneObject> ll::MoveContrent::*kBoxes[] = {
      &ll::MoveContrent::transactionNum,
      &ll::MoveContrent::spender,
      &ll::MoveContrent::receiver,
      &ll::MoveContrent::inpuns,
      &ll::MoveContrent::coinsReceiver1,
      &ll::MoveContrent::coinsReceiver2,
      &ll::MoveContrent::controlNum,
      &ll::MoveContrent::contractNumber,
      &ll::MoveContrent::contractQuillmarkOwner,
      &ll::MoveContrent::contractSpender,
      &ll::MoveContrent::contractReceiver,
      &ll::MoveContrent::contractControlNumber};

  ll::SceneObject* holder = nullptr;
  ll::MoveContrent* mover = nullptr;
  // Raised by a test that provokes errors on purpose; otherwise one logged error fails the test.
  std::size_t expectedErrors = 0;
};

TEST_F(MoveContrent, SendsEachFieldsTextIntoItsBox) {
  using Box = ll::Ref<ll::SceneObject> ll::MoveContrent::*;
  struct Case {
    const char* tag;
    std::string text;
    Box box;
  };
  runFrames(1);
  const std::vector<Case> cases = {
      {"SpenderName", localized("Moved.Spender"), &ll::MoveContrent::spender},
      {"CreateCoinName", localized("Moved.CreateCoin"), &ll::MoveContrent::spender},
      {"Receiver1Name", localized("Moved.Receiver"), &ll::MoveContrent::receiver},
      {"Receiver2Name", localized("Moved.Receiver"), &ll::MoveContrent::receiver},
      {"Coins1", localized("Moved.CoinsX"), &ll::MoveContrent::coinsReceiver1},
      {"Coins2", localized("Moved.CoinsY"), &ll::MoveContrent::coinsReceiver2},
      {"TransactionNumber", "T-XX", &ll::MoveContrent::transactionNum},
      {"ContractAndTransactionNumber", "C-XX\nT-XX", &ll::MoveContrent::transactionNum},
      {"UsingHistory", "T-XX", &ll::MoveContrent::inpuns},
      {"ContractNumber", "C-XX", &ll::MoveContrent::contractNumber},
      {"ControlNumber", "XX", &ll::MoveContrent::controlNum},
      {"ContractControlNumber", "XX", &ll::MoveContrent::contractControlNumber},
      {"QuillmarkOwner", localized("Moved.Owner"), &ll::MoveContrent::contractQuillmarkOwner},
  };
  // The cases run in one scene without a reset, so each tap must also pull the label out of the
  // box where the previous case left it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    tap(c.tag);
    runFrames(1);
    EXPECT_EQ(mover->movedText1->text, c.text);
    EXPECT_EQ(text1().parent(), (mover->*c.box).get());
    EXPECT_TRUE(text1().activeInHierarchy());
    EXPECT_FALSE(text2().activeSelf()) << "one text flies";
    EXPECT_EQ(text1().localScale(), (Vec3{1, 1, 1}));
    // After a single frame the text already belongs to the box but is not yet at its origin, which
    // shows that it flies there instead of being put there.
    EXPECT_NE(text1().localPosition(), (Vec3{0, 0, 0})) << "it sets off from the field";
    EXPECT_EQ(mover->trail->object().parent(), (mover->*c.box).get());
    EXPECT_EQ(mover->trail->Offset, (Vec3{0, 0, 20}));
    runSeconds(2);
    // The box's origin is the target, so arrival means a local position and local angles of zero.
    EXPECT_LT(ll::distance(text1().localPosition(), {0, 0, 0}), 1e-3f);
    EXPECT_LT(ll::distance(text1().localEulerAngles(), {0, 0, 0}), 1e-2f);
    EXPECT_TRUE(text1().activeInHierarchy()) << "it rests in its box";
    EXPECT_GT(line().positionCount(), 1);
  }
}

TEST_F(MoveContrent, TheContractTermsSendTwoTextsTheTrailBehindTheFirst) {
  runFrames(1);
  tap("ContractTerms");
  // Read before a frame has run: the tap itself restarts the line with one point at the text's
  // starting place.
  ASSERT_EQ(line().positionCount(), 1);
  EXPECT_EQ(line().position(0), text1().localPosition() + (Vec3{184, 0, 0})) << "shifted along the box's X";
  runFrames(1);
  EXPECT_EQ(mover->movedText1->text, localized("Moved.ContractSpender"));
  EXPECT_EQ(mover->movedText2->text, localized("Moved.ContractReceiver"));
  EXPECT_EQ(text1().parent(), mover->contractSpender.get());
  EXPECT_EQ(text2().parent(), mover->contractReceiver.get());
  EXPECT_TRUE(text2().activeInHierarchy());
  EXPECT_EQ(mover->trail->object().parent(), mover->contractSpender.get());
  EXPECT_EQ(mover->trail->FollowedObj.get(), &text1());
  runSeconds(2);
  for (ll::SceneObject* text : {&text1(), &text2()}) {
    EXPECT_LT(ll::distance(text->localPosition(), {0, 0, 0}), 1e-3f);
    EXPECT_TRUE(text->activeInHierarchy());
  }

  // A one-text field afterwards takes the second text away.
  tap("Coins2");
  runFrames(1);
  EXPECT_FALSE(text2().activeSelf());
}

TEST_F(MoveContrent, FieldsOutsideTheTableMoveNothing) {
  runFrames(1);
  // Leaves the label at rest in a known box, so that a tap which moved anything would show up as a
  // changed parent or text.
  tap("Coins1");
  runSeconds(2);
  for (const char* tag : {"UsingTransaction1", "UsingTransaction2", "UsingContract", "SpenderSignature",
                          "OwnerSignature", "Smudge"}) {
    SCOPED_TRACE(tag);
    tap(tag);
    runFrames(1);
    EXPECT_EQ(text1().parent(), mover->coinsReceiver1.get());
    EXPECT_EQ(mover->movedText1->text, localized("Moved.CoinsX"));
    // The first flight is over by now, so an active sequence could only come from the tap just
    // made.
    EXPECT_FALSE(mover->seq.isActive());
  }
}

TEST_F(MoveContrent, ATapDuringAFlightStartsANewOneFromTheNewField) {
  runFrames(1);
  tap("SpenderName");
  // Half of the first flight, so the second tap lands in the middle of it.
  runSeconds(1);
  tap("Coins1");
  runFrames(1);
  EXPECT_EQ(text1().parent(), mover->coinsReceiver1.get());
  EXPECT_EQ(mover->movedText1->text, localized("Moved.CoinsX"));
  // The first flight would have ended one second after the second tap. Still moving at 1.5 s shows
  // that the time was not carried over.
  runSeconds(1.5);
  EXPECT_TRUE(mover->seq.isActive()) << "the new flight lasts its own 2 s";
  runSeconds(0.5);
  EXPECT_FALSE(mover->seq.isActive());
  EXPECT_LT(ll::distance(text1().localPosition(), {0, 0, 0}), 1e-3f);
}

TEST_F(MoveContrent, ACardLostOrTheMoverDisabledPutsTheTextsAway) {
  runFrames(1);
  // A card lost with no ghost card: texts hidden, trail cleared, flight ended where it was.
  tap("ContractTerms");
  runSeconds(1);
  ll::CardsTracker::CardLost(app).invoke(nullptr);
  // Taken right after the loss. The flight had one second left, so the 1.5 s that follow would
  // reveal a sequence that kept running.
  const Vec3 stopped = text1().localPosition();
  runSeconds(1.5);
  EXPECT_FALSE(text1().activeSelf());
  EXPECT_FALSE(text2().activeSelf());
  EXPECT_EQ(line().positionCount(), 0);
  EXPECT_EQ(text1().localPosition(), stopped);

  // Disabled: the texts go and the flight ends; the trail is cleared once enabled again.
  tap("SpenderName");
  runSeconds(1);
  mover->setEnabled(false);
  // No frame runs in between: disabling hides the text and ends the flight at once.
  EXPECT_FALSE(text1().activeSelf());
  EXPECT_FALSE(mover->seq.isActive());
  mover->setEnabled(true);
  EXPECT_EQ(line().positionCount(), 0);

  // Its node inactive, it moves nothing.
  holder->setActive(false);
  tap("SpenderName");
  // The node is active again before the check, so a text put to flight by the tap would be
  // visible.
  holder->setActive(true);
  EXPECT_FALSE(text1().activeSelf());
}

TEST_F(MoveContrent, PutsTheTextsAwayWithoutASecondLabelButCannotFlyWithoutIt) {
  mover->movedText2 = nullptr;
  runFrames(1);
  // Disabling, enabling and losing a card all put the texts away, and each must cope with the
  // empty second label without logging.
  mover->setEnabled(false);
  mover->setEnabled(true);
  ll::CardsTracker::CardLost(app).invoke(nullptr);
  EXPECT_EQ(errorCount(), 0u);
  // This field sends only one text, yet the flight still needs both labels: it logs one error and
  // the first label stays hidden.
  tap("SpenderName");
  EXPECT_EQ(errorCount(), 1u);
  EXPECT_FALSE(text1().activeSelf());
  // Tells TearDown that the error above was intended.
  expectedErrors = 1;
}

}  // namespace
