/*
 * Takes the Level 3 controller through its passes without animation events: the tests call the
 * click operations and also the On... operations that carry a pass on. Results are read from the
 * states played on five animators, from the scene objects that are switched on, and from the
 * controller's flags. A pass is either a transaction, whose visits can end the level once the
 * contract is confirmed, or a contract, which leads back to the QR button. Enabling the content
 * resets the level, so build takes the plays of that first reset before a test begins.
 */
#include "levels/level3_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cardinfo/owner_info_dialog.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "engine/render/line_renderer.h"
#include "trails/trail_local_owners.h"
#include "unit/levels/level_fixture.h"

// Outside namespace ll, so that the suite can be named after the component it tests.
namespace {

using Plays = std::vector<std::string>;
using Step = void (ll::Level3Controller::*)();
using L3 = ll::Level3Controller;

// A controller holding the named states, each a one-second clip with no events and nowhere to go:
// the tests call the On... operations themselves.
std::shared_ptr<const ll::AnimatorController> controllerWith(const Plays& states) {
  // The level's state names begin with an underscore, so "clip" is put straight in front of them:
  // _ValOpen gets the clip clip_ValOpen.
  std::string text = "controller Test\ndefault Idle\nstate Idle clip=clip_idle length=1 loop\n";
  for (const std::string& state : states) text += "state " + state + " clip=clip" + state + " length=1\n";
  return std::make_shared<const ll::AnimatorController>(ll::AnimatorController::parse(text, "test.anim"));
}

// The level's content: the controller on "Content", every object it switches and one owner dialog
// as its children, all but the moved card active until the controller's first reset.
struct Level3 {
  ll::SceneObject* content = nullptr;
  L3* level = nullptr;
  // These five are animators. The controller has fields called val, distr, rec and srec as well,
  // but those are the scene objects it switches on and off, and the tests reach them through
  // level.
  ll::StateAnimator* lvl = nullptr;
  ll::StateAnimator* val = nullptr;
  ll::StateAnimator* distr = nullptr;
  ll::StateAnimator* rec = nullptr;
  ll::StateAnimator* srec = nullptr;
  ll::OwnerInfoDialog* owner = nullptr;
  ll::Button* ownerButton = nullptr;
};

// Offers two starting points: build stops right after the first reset, and
// buildAtTransactionVisits goes on to where the characters can be visited. The tables of fields
// let setup and checks loop over the same objects.
class Level3Controller : public ll::test::LevelFixture {
 protected:
  // No two animators share a state name apart from Idle, so a state sent to the wrong one is
  // missing there and fails the test here.
  void TearDown() override {
    EXPECT_EQ(errorCount(), 0u) << "every state the level plays must be in its controllers";
    LevelFixture::TearDown();
  }

  // Built and enabled: the first reset has run and its plays are taken.
  Level3 build() {
    Level3 l;
    {
      // Closes at the inner brace, before takeAll. The controller is enabled by then, and its
      // first reset has played _LvlIdle, which takeAll removes from the tests' view.
      ll::Application::BuildScope scope(app);
      l.content = &app.createObject("Content");
      L3& level = *(l.level = &l.content->addComponent<L3>());
      l.lvl = &animatorOn(*l.content, "Stage",
                          {"_LvlIdle", "_StartMsg", "_StartMsgClose", "_StartMsgCloseAndShowVal", "_QrHand",
                           "_QDidYouReceiveInput", "_QDidYouReceiveInputYES", "_QDidYouReceiveInputNO",
                           "_TrCheckboxes", "_CCheckboxes", "_TrCheckboxesTrue", "_TrCheckboxesFalse",
                           "_CCheckTrue", "_CCheckFalse", "_TrCheckByDynRulesYES", "_TrCheckByDynRulesNO",
                           "_QCExistsInSRecYES", "_QCExistsInSRecNO", "_LevelEnd"});
      // The desks are nodes of their own beside the objects that the level switches, so an
      // animator stays active while its character is hidden.
      l.val = &animatorOn(*l.content, "ValidatorDesk", {"_ValOpen", "_ValClose"});
      l.distr = &animatorOn(*l.content, "DistributorDesk",
                            {"_DistrTrOpen", "_DistrCOpen", "_DistrTrClose", "_DistrCClose"});
      l.rec =
          &animatorOn(*l.content, "RecorderDesk", {"_RecOpenTr", "_RecOpenC", "_RecCloseTr", "_RecCloseC"});
      l.srec = &animatorOn(*l.content, "SecondRecorderDesk", {"_SRecOpenTr", "_SRecCloseTr"});
      level.animLvl = *l.lvl;
      level.animVal = *l.val;
      level.animDistr = *l.distr;
      level.animRec = *l.rec;
      level.animSRec = *l.srec;
      // Fills the controller's fields from the table, under the names that activeObjects later
      // reports.
      for (auto [field, name] : objectFields()) level.*field = app.createObject(name, l.content);
      level.movedTrCard->setActive(false);  // as the scene has it: only a scan brings the card in
      // No operation is bound to these toggles, unlike in Level 2: the controller reads them when
      // a checklist is judged.
      for (auto [field, name] : boxFields())
        level.*field = app.createObject(name, l.content).addComponent<ll::Toggle>();
      addOwner(l);
    }
    takeAll(l);
    return l;
  }

  // Into the transaction branch's visits: the second recorder, the distributor, the recorder, the
  // validator and the QR button are on, and the contract question was answered.
  Level3 buildAtTransactionVisits(bool contractExists) {
    Level3 l = build();
    L3& level = *l.level;
    level.StartMsgClose();
    level.OnShowValBtn();
    level.QrClick();
    level.QDidYouReceiveInputYES();
    level.ItIsTr();
    // Has to come after ItIsTr, which unticks the transaction boxes, and before ProceedTrClick,
    // which judges them.
    for (auto [field, name] : boxFields()) (level.*field)->setIsOn(true);
    level.ProceedTrClick();
    level.TrCheckByDynRulesYES();
    // Decides whether the visits can end the level. Without a contract they do not, which lets a
    // test visit as often as it needs.
    contractExists ? level.QCExistsInSRecYES() : level.QCExistsInSRecNO();
    level.OnShowSRecPers();
    level.OnHandDistrAndRec();
    takeAll(l);
    return l;
  }

  // The order here is the order of the names in activeObjects, so expected lists have to follow
  // it. The owners are not in the table, because addOwner makes them, and activeObjects adds them
  // at the end.
  static std::vector<std::pair<ll::Ref<ll::SceneObject> L3::*, const char*>> objectFields() {
    return {{&L3::val, "Validator"},         {&L3::distr, "Distributor"},  {&L3::rec, "Recorder"},
            {&L3::srec, "SecondRecorder"},   {&L3::qr, "QrButton"},        {&L3::movedTrCard, "MovedTrCard"},
            {&L3::sRecTrCardCopy, "TrCopy"}, {&L3::sRecCCardCopy, "CCopy"}};
  }
  // Four transaction boxes, then three contract boxes. A string of ticks such as 1111000 is read
  // in this order.
  static std::vector<std::pair<ll::Ref<ll::Toggle> L3::*, const char*>> boxFields() {
    return {{&L3::trCheck1, "TrCheck1"}, {&L3::trCheck2, "TrCheck2"}, {&L3::trCheck3, "TrCheck3"},
            {&L3::trCheck4, "TrCheck4"}, {&L3::cCheck1, "CCheck1"},   {&L3::cCheck2, "CCheck2"},
            {&L3::cCheck3, "CCheck3"}};
  }

  // The states played on `animator` since the last take.
  Plays take(const ll::StateAnimator& animator) {
    // The cursor is 0 for an animator not taken before and ends at the list's size, so the next
    // call returns later plays alone.
    const Plays& played = animator.playedStates();
    std::size_t& cursor = cursors[&animator];
    Plays out(played.begin() + static_cast<std::ptrdiff_t>(cursor), played.end());
    cursor = played.size();
    return out;
  }
  void takeAll(const Level3& l) {
    for (ll::StateAnimator* animator : {l.lvl, l.val, l.distr, l.rec, l.srec}) take(*animator);
  }
  bool nothingPlayed(const Level3& l) {
    // The loop goes on after an animator has failed the check, so that nothing is left over for
    // the next take.
    bool none = true;
    for (ll::StateAnimator* animator : {l.lvl, l.val, l.distr, l.rec, l.srec})
      none = take(*animator).empty() && none;
    return none;
  }

  // The level's objects that are active in the scene, in field order.
  std::vector<std::string> activeObjects(const Level3& l) {
    std::vector<std::string> on;
    for (auto [field, name] : objectFields()) {
      // Takes the parents into account: with Content inactive the result is empty, whatever the
      // objects' own switches say.
      if ((l.level->*field)->activeInHierarchy()) on.emplace_back(name);
    }
    if (l.level->owners->activeInHierarchy()) on.emplace_back("Owners");
    return on;
  }

  // Opens and then closes a character's message.
  static void visit(L3& level, Step click) {
    (level.*click)();
    (level.*click)();
  }

  std::map<const ll::StateAnimator*, std::size_t> cursors;

 private:
  ll::StateAnimator& animatorOn(ll::SceneObject& content, const char* name, const Plays& states) {
    auto& animator = app.createObject(name, &content).addComponent<ll::StateAnimator>();
    animator.controller = controllerWith(states);
    return animator;
  }

  // An owner marker with its button, its dialog (its own panel) and the dialog's trail.
  void addOwner(Level3& l) {
    // Builds what a dialog refers to: the background inside it, and the end and the trail beside
    // it under the marker. The trail follows the dialog's node and the dialog holds the trail, so
    // both nodes are made before the links are set.
    ll::SceneObject& owners = app.createObject("Owners", l.content);
    ll::SceneObject& marker = app.createObject("Owner", &owners);
    l.ownerButton = &marker.addComponent<ll::Button>();
    ll::SceneObject& dialogNode = app.createObject("Dialog", &marker);
    dialogNode.setUiRect(true);
    ll::SceneObject& trailNode = app.createObject("Trail", &marker);
    trailNode.addComponent<ll::LineRenderer>();
    auto& trail = trailNode.addComponent<ll::TrailLocalOwners>();
    trail.FollowedObj = dialogNode;
    l.owner = &dialogNode.addComponent<ll::OwnerInfoDialog>();
    l.owner->bgForScale = app.createObject("Background", &dialogNode);
    l.owner->end = app.createObject("End", &marker);
    l.owner->trail = trail;
    l.level->owners = owners;
    l.level->ownerControl = *l.owner;
  }
};

// Moves flags and objects away from their reset values first, since a reset of a fresh level would
// show little. The flag distrOpened is still set after disabling, so it is enabling that resets.
// contractExists and isTr outlive the reset, and the moved card stays on because the reset does
// not touch it.
TEST_F(Level3Controller, EnablingResetsTheFlagsAndSwitchesEverythingButTheMovedCardOff) {
  Level3 l = build();
  L3& level = *l.level;
  level.StartMsgClose();
  level.OnShowValBtn();
  level.QrClick();
  level.ItIsC();
  level.QCExistsInSRecYES();
  level.OnHandDistrAndRec();
  level.OnShowSRecPers();
  level.DistrClick();
  // Switches on what the taps left off, so an object found inactive at the end was switched off by
  // the reset.
  for (auto [field, name] : objectFields()) (level.*field)->setActive(true);
  level.owners->setActive(true);
  takeAll(l);

  l.content->setActive(false);
  EXPECT_TRUE(nothingPlayed(l)) << "disabling does nothing";
  EXPECT_TRUE(level.distrOpened);
  l.content->setActive(true);
  EXPECT_EQ(take(*l.lvl), Plays{"_LvlIdle"});
  // One from the build and one from this enabling.
  EXPECT_EQ(countLog("RESET"), 2u);
  EXPECT_EQ(activeObjects(l), std::vector<std::string>{"MovedTrCard"});
  EXPECT_FALSE(level.valPersShowed);
  EXPECT_TRUE(level.startMsgOpened);
  EXPECT_FALSE(level.levelEnd);
  EXPECT_FALSE(level.distrOpened);
  EXPECT_TRUE(level.firstValClose);
  EXPECT_TRUE(level.contractExists) << "kept: only the answers change it";
  EXPECT_FALSE(level.isTr) << "kept: the branch chosen last";
}

// In this level the two operations change nothing that is checked here: the validator's message
// stays open, the active objects stay the same, and RESET was logged by the build alone.
TEST_F(Level3Controller, ReStartAndClearAllLeaveTheLevelAsItIs) {
  Level3 l = build();
  l.level->StartMsgClose();
  l.level->ValClick();
  takeAll(l);
  const std::vector<std::string> before = activeObjects(l);
  l.level->ReStart();
  l.level->ClearAll();
  EXPECT_TRUE(nothingPlayed(l));
  EXPECT_EQ(activeObjects(l), before);
  EXPECT_TRUE(l.level->valOpened);
  EXPECT_EQ(countLog("RESET"), 1u);
}

TEST_F(Level3Controller,
       ValidatorTapsOpenAndCloseItsMessageAndOnlyTheFirstCloseAfterAResetPointsAtTheQrCode) {
  Level3 l = build();
  // Comes first so that the validator's first open has no start message to close, which leaves
  // _QrHand as the stage's one play.
  l.level->StartMsgClose();
  takeAll(l);
  for (int i = 0; i < 4; ++i) l.level->ValClick();
  EXPECT_EQ(take(*l.val), (Plays{"_ValOpen", "_ValClose", "_ValOpen", "_ValClose"}));
  EXPECT_EQ(take(*l.lvl), Plays{"_QrHand"});
  // The log shows valOpened as it was before the tap, so False belongs to an open and True to a
  // close.
  EXPECT_EQ(countLog("valclick valOpened:False"), 2u);
  EXPECT_EQ(countLog("valclick valOpened:True"), 2u);

  // Serves as a reset here, without an end before it, and plays _StartMsg where enabling plays
  // _LvlIdle. The first close is awaited anew, so _QrHand comes a second time.
  l.level->OnLevelEnd();
  EXPECT_EQ(take(*l.lvl), Plays{"_StartMsg"});
  l.level->ValClick();
  l.level->ValClick();
  EXPECT_EQ(take(*l.lvl), (Plays{"_StartMsgCloseAndShowVal", "_QrHand"}))
      << "the open closes the start message";
}

// The opening tap closes the start message in one of two ways, depending on whether OnShowValBtn
// has run. Both leave the same objects on, so the state played is what tells them apart.
TEST_F(Level3Controller, OpeningTheValidatorDuringTheStartMessageClosesItAsTheValidatorWasShownOrNot) {
  struct Case {
    const char* what;
    bool shown;
    const char* closing;
  };
  for (const Case& c : {Case{"validator not shown yet", false, "_StartMsgCloseAndShowVal"},
                        Case{"validator shown", true, "_StartMsgClose"}}) {
    SCOPED_TRACE(c.what);
    Level3 l = build();
    if (c.shown) l.level->OnShowValBtn();
    l.level->ValClick();
    EXPECT_EQ(take(*l.lvl), Plays{c.closing});
    EXPECT_EQ(take(*l.val), Plays{"_ValOpen"});
    EXPECT_FALSE(l.level->startMsgOpened);
    EXPECT_EQ(activeObjects(l), (std::vector<std::string>{"Validator", "Owners"}));
  }
}

// Runs the twelve ordered pairs of different characters. For the recorder and then the validator,
// the second tap must play _RecCloseTr and _ValOpen. The names are those of the transaction
// branch, which the starting point has chosen.
TEST_F(Level3Controller, OpeningACharacterClosesTheOtherOpenMessageAndLetsOwnerDialogsOpenAgain) {
  struct Character {
    const char* name;
    Step click;
    // A field of the test's Level3, so it names an animator and not the controller's object of the
    // same name.
    ll::StateAnimator* Level3::*animator;
    const char* open;
    const char* close;
  };
  const std::vector<Character> characters = {
      {"validator", &L3::ValClick, &Level3::val, "_ValOpen", "_ValClose"},
      {"distributor", &L3::DistrClick, &Level3::distr, "_DistrTrOpen", "_DistrTrClose"},
      {"recorder", &L3::RecClick, &Level3::rec, "_RecOpenTr", "_RecCloseTr"},
      {"second recorder", &L3::SRecClick, &Level3::srec, "_SRecOpenTr", "_SRecCloseTr"},
  };
  for (const Character& first : characters) {
    for (const Character& second : characters) {
      if (&first == &second) continue;
      SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
      // Built without a contract on purpose: with one, closing the first message could end the
      // level, and the second open would be refused.
      Level3 l = buildAtTransactionVisits(false);
      (l.level->*first.click)();
      l.level->ItIsTr();  // refuses owner taps
      takeAll(l);
      (l.level->*second.click)();
      EXPECT_EQ(take(*(l.*first.animator)), Plays{first.close});
      EXPECT_EQ(take(*(l.*second.animator)), Plays{second.open});
      // ItIsTr had turned this off, so it is the second character's opening that turned it on
      // again.
      EXPECT_TRUE(ll::OwnerInfoDialog::Done(app));
    }
  }
}

TEST_F(Level3Controller, OpeningACharacterHidesAnOpenOwnerDialog) {
  Level3 l = build();
  l.level->StartMsgClose();
  // The owners come on when the start message closes. The dialog is tapped a frame later, and 1.1
  // s is enough for it to open and, further down, to hide.
  runFrames(1);
  l.owner->OnClick(*l.ownerButton);
  runSeconds(1.1);
  ASSERT_TRUE(l.owner->isOpened);
  l.level->ValClick();
  runSeconds(1.1);
  EXPECT_FALSE(l.owner->isOpened);
  EXPECT_TRUE(ll::OwnerInfoDialog::Done(app));
}

// An end needs both visits and a confirmed contract, and it is looked for when the distributor or
// the recorder closes. The second recorder counts as a visit to the recorder, but its own closing
// does not end the level. So second recorder, then distributor ends it, while distributor, then
// second recorder does not.
TEST_F(Level3Controller,
       TheLevelEndsWhenDistributorAndRecorderAreVisitedInEitherOrderOnlyIfTheContractExists) {
  struct Case {
    const char* what;
    bool contractExists;
    std::vector<Step> visits;
    bool ends;  // at the last close
  };
  const std::vector<Case> cases = {
      {"distributor, recorder", true, {&L3::DistrClick, &L3::RecClick}, true},
      {"recorder, distributor", true, {&L3::RecClick, &L3::DistrClick}, true},
      {"second recorder, distributor", true, {&L3::SRecClick, &L3::DistrClick}, true},
      {"distributor, second recorder", true, {&L3::DistrClick, &L3::SRecClick}, false},
      {"distributor, recorder, no contract", false, {&L3::DistrClick, &L3::RecClick}, false},
      {"recorder, distributor, no contract", false, {&L3::RecClick, &L3::DistrClick}, false},
      {"second recorder, distributor, recorder, no contract",
       false,
       {&L3::SRecClick, &L3::DistrClick, &L3::RecClick},
       false},
      {"distributor twice, recorder twice, no contract",
       false,
       {&L3::DistrClick, &L3::DistrClick, &L3::RecClick, &L3::RecClick},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level3 l = buildAtTransactionVisits(c.contractExists);
    // Stops one visit short, so that the assertion below can show that the last visit makes the
    // difference. With two visits the loop runs once.
    for (std::size_t i = 0; i + 1 < c.visits.size(); ++i) visit(*l.level, c.visits[i]);
    ASSERT_FALSE(l.level->levelEnd) << "not before the last close";
    visit(*l.level, c.visits.back());
    EXPECT_EQ(l.level->levelEnd, c.ends);
    const Plays played = take(*l.lvl);
    // Where no end is expected, the empty list also rules out other plays on the stage during the
    // visits.
    EXPECT_EQ(played, c.ends ? Plays{"_LevelEnd"} : Plays{});
    if (c.ends) {
      // The end uses up the confirmation, so the contract question has to be answered again before
      // another end.
      EXPECT_FALSE(l.level->contractExists);
      for (auto field : {&L3::val, &L3::distr, &L3::rec, &L3::srec, &L3::qr, &L3::owners}) {
        EXPECT_FALSE((l.level->*field)->activeSelf());
      }
    }
  }
}

// Goes on from the order that ended nothing. Both visits are already recorded after the second
// recorder, and the level ends at the next distributor close, which adds no new visit.
TEST_F(Level3Controller, AfterTheSecondRecorderTheNextDistributorCloseEndsTheLevel) {
  Level3 l = buildAtTransactionVisits(true);
  visit(*l.level, &L3::DistrClick);
  visit(*l.level, &L3::SRecClick);
  ASSERT_FALSE(l.level->levelEnd);
  visit(*l.level, &L3::DistrClick);
  EXPECT_TRUE(l.level->levelEnd);
}

// A tap closes the message that is open before it opens its own. Here the recorder's close is the
// second visit, so the level ends in the middle of the validator's tap. The rest of the tap has to
// respect that: _ValOpen is not played and valOpened stays false.
TEST_F(Level3Controller, AnEndWhileAnotherMessageOpensRefusesThatOpen) {
  Level3 l = buildAtTransactionVisits(true);
  visit(*l.level, &L3::DistrClick);
  l.level->RecClick();
  takeAll(l);
  l.level->ValClick();
  EXPECT_EQ(take(*l.rec), Plays{"_RecCloseTr"});
  EXPECT_EQ(take(*l.lvl), Plays{"_LevelEnd"});
  EXPECT_TRUE(take(*l.val).empty());
  EXPECT_FALSE(l.level->valOpened);
}

// Between the end and OnLevelEnd the level takes no clicks. The visit flags are checked because a
// QrClick that got through would have cleared them.
TEST_F(Level3Controller, AfterTheEndClicksOpenNothingAndTheQrButtonWaitsForOnLevelEnd) {
  Level3 l = buildAtTransactionVisits(true);
  visit(*l.level, &L3::DistrClick);
  visit(*l.level, &L3::RecClick);
  ASSERT_TRUE(l.level->levelEnd);
  // Turned off by hand, so that a QrClick that got through would show by bringing the card back.
  l.level->movedTrCard->setActive(false);
  takeAll(l);

  for (Step click : {&L3::ValClick, &L3::DistrClick, &L3::RecClick, &L3::SRecClick, &L3::QrClick}) {
    (l.level->*click)();
  }
  EXPECT_TRUE(nothingPlayed(l));
  EXPECT_EQ(activeObjects(l), std::vector<std::string>{});
  EXPECT_TRUE(l.level->distrVisited) << "the ended pass is not cleared";
  EXPECT_TRUE(l.level->recVisited);

  // Opens the level again: levelEnd goes off, and the validator's tap that was refused before now
  // works.
  l.level->OnLevelEnd();
  EXPECT_EQ(take(*l.lvl), Plays{"_StartMsg"});
  EXPECT_FALSE(l.level->levelEnd);
  l.level->ValClick();
  EXPECT_EQ(take(*l.val), Plays{"_ValOpen"});
}

// A scan drops the visits made before it. Had the distributor's earlier visit been kept, the
// recorder's close would have ended the level; instead the end comes with the distributor's new
// visit.
TEST_F(Level3Controller, QrClickStartsANewPassSoAnInterruptedPassMustVisitBothCharactersAgain) {
  Level3 l = buildAtTransactionVisits(true);
  visit(*l.level, &L3::DistrClick);
  l.level->movedTrCard->setActive(false);
  takeAll(l);

  l.level->QrClick();
  EXPECT_EQ(take(*l.lvl), Plays{"_QDidYouReceiveInput"});
  EXPECT_FALSE(l.level->distrVisited);
  EXPECT_FALSE(l.level->recVisited);
  // The scan hides the characters and the QR button and brings in the card, while the owners stay.
  EXPECT_EQ(activeObjects(l), (std::vector<std::string>{"MovedTrCard", "Owners"}));

  // Goes straight to the contract answer, skipping the steps between. The branch is still the
  // transaction chosen in the first pass, which is needed for visits to count.
  l.level->QCExistsInSRecYES();
  l.level->OnHandDistrAndRec();
  visit(*l.level, &L3::RecClick);
  EXPECT_FALSE(l.level->levelEnd) << "the distributor's visit was before the scan";
  visit(*l.level, &L3::DistrClick);
  EXPECT_TRUE(l.level->levelEnd);
}

// A checklist is judged by its own boxes. Leaving out one gives the false reply, and in the last
// case four transaction boxes do not make up for the missing third contract box.
TEST_F(Level3Controller, AChecklistIsRightOnlyWithEveryBoxTicked) {
  struct Case {
    const char* what;
    Step choose;
    // Pointers to the controller's fields and not toggles, because a new level is built for each
    // case.
    std::vector<ll::Ref<ll::Toggle> L3::*> ticked;
    Step proceed;
    const char* judged;
  };
  const std::vector<Case> cases = {
      {"transaction, all four",
       &L3::ItIsTr,
       {&L3::trCheck1, &L3::trCheck2, &L3::trCheck3, &L3::trCheck4},
       &L3::ProceedTrClick,
       "_TrCheckboxesTrue"},
      {"transaction, all but the first",
       &L3::ItIsTr,
       {&L3::trCheck2, &L3::trCheck3, &L3::trCheck4},
       &L3::ProceedTrClick,
       "_TrCheckboxesFalse"},
      {"transaction, all but the last",
       &L3::ItIsTr,
       {&L3::trCheck1, &L3::trCheck2, &L3::trCheck3},
       &L3::ProceedTrClick,
       "_TrCheckboxesFalse"},
      {"transaction, none", &L3::ItIsTr, {}, &L3::ProceedTrClick, "_TrCheckboxesFalse"},
      {"contract, all three",
       &L3::ItIsC,
       {&L3::cCheck1, &L3::cCheck2, &L3::cCheck3},
       &L3::ProceedCClick,
       "_CCheckTrue"},
      {"contract, all but the second",
       &L3::ItIsC,
       {&L3::cCheck1, &L3::cCheck3},
       &L3::ProceedCClick,
       "_CCheckFalse"},
      {"contract, with every transaction box",
       &L3::ItIsC,
       {&L3::trCheck1, &L3::trCheck2, &L3::trCheck3, &L3::trCheck4, &L3::cCheck1, &L3::cCheck2},
       &L3::ProceedCClick,
       "_CCheckFalse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level3 l = build();
    (l.level->*c.choose)();
    EXPECT_FALSE(ll::OwnerInfoDialog::Done(app)) << "owner dialogs wait while the checklist is on screen";
    // Done after the choice, because choosing a branch unticks its boxes.
    for (auto box : c.ticked) (l.level->*box)->setIsOn(true);
    // Drops what the choice played, so the list below holds the verdict alone.
    take(*l.lvl);
    (l.level->*c.proceed)();
    EXPECT_EQ(take(*l.lvl), Plays{c.judged});
    EXPECT_TRUE(ll::OwnerInfoDialog::Done(app));
  }
}

TEST_F(Level3Controller, ChoosingABranchUnticksOnlyItsOwnChecklist) {
  Level3 l = build();
  L3& level = *l.level;
  // Gives one digit per box in the order of boxFields. 1111000 means that the contract boxes are
  // off and the transaction boxes still on.
  auto ticks = [&] {
    std::string out;
    for (auto [field, name] : boxFields()) out += (level.*field)->isOn() ? '1' : '0';
    return out;
  };
  for (auto [field, name] : boxFields()) (level.*field)->setIsOn(true);
  level.ItIsC();
  EXPECT_EQ(ticks(), "1111000");
  // Ticks the contract boxes again, so that 0000111 shows ItIsTr leaving them alone.
  for (auto [field, name] : boxFields()) (level.*field)->setIsOn(true);
  level.ItIsTr();
  EXPECT_EQ(ticks(), "0000111");
}

// The branch survives the reset and picks the names of the states that the distributor and the
// recorder play. Switching the content off and on gives the reset.
TEST_F(Level3Controller, AfterAResetTheMessagesStillOpenInTheBranchChosenLast) {
  struct Case {
    Step choose;
    const char* distrOpen;
    const char* distrClose;
    const char* recOpen;
  };
  for (const Case& c : {Case{&L3::ItIsTr, "_DistrTrOpen", "_DistrTrClose", "_RecOpenTr"},
                        Case{&L3::ItIsC, "_DistrCOpen", "_DistrCClose", "_RecOpenC"}}) {
    SCOPED_TRACE(c.distrOpen);
    Level3 l = build();
    (l.level->*c.choose)();
    l.content->setActive(false);
    l.content->setActive(true);
    takeAll(l);
    l.level->DistrClick();
    EXPECT_EQ(take(*l.distr), Plays{c.distrOpen});
    // This tap closes the distributor's message before it opens the recorder's, so it shows the
    // branch in a closing name as well as in an opening one.
    l.level->RecClick();
    EXPECT_EQ(take(*l.distr), Plays{c.distrClose});
    EXPECT_EQ(take(*l.rec), Plays{c.recOpen});
  }
}

// The list after a tap holds the active objects in full, so it shows what goes as well as what
// comes. The taps depend on each other: each one continues from the objects the previous one left.
TEST_F(Level3Controller,
       AContractGoesFromTheDistributorToTheRecorderAndBackToTheQrButtonWithoutCountingVisits) {
  // A controller operation, which is what the alias Step stands for, together with the objects
  // expected to be active after it.
  struct Step3 {
    const char* what;
    Step click;
    std::vector<std::string> active;
  };
  const std::vector<Step3> steps = {
      {"distributor opens", &L3::DistrClick, {"Distributor", "MovedTrCard", "Owners"}},
      {"distributor closes: the recorder comes",
       &L3::DistrClick,
       {"Distributor", "Recorder", "MovedTrCard", "Owners"}},
      {"recorder opens: the distributor goes", &L3::RecClick, {"Recorder", "MovedTrCard", "Owners"}},
      {"recorder closes: QR button and validator come back",
       &L3::RecClick,
       {"Validator", "QrButton", "MovedTrCard", "Owners"}},
  };
  Level3 l = build();
  l.level->StartMsgClose();
  // Brings the moved card in, which then stays on through the four steps.
  l.level->QrClick();
  l.level->QCExistsInSRecYES();  // even with the contract confirmed, a contract pass never ends the level
  l.level->ItIsC();
  // No contract box is ticked at this point. The verdict does not matter, because the test itself
  // calls the operation that continues the pass.
  l.level->ProceedCClick();
  l.level->OnShowDistrPers();
  for (const Step3& step : steps) {
    (l.level->*step.click)();
    EXPECT_EQ(activeObjects(l), step.active) << step.what;
  }
  // Both messages were opened and closed with the contract confirmed, which in a transaction pass
  // would have ended the level.
  EXPECT_FALSE(l.level->distrVisited);
  EXPECT_FALSE(l.level->recVisited);
  EXPECT_FALSE(l.level->levelEnd);
}

TEST_F(Level3Controller, TheSecondRecorderTakesTheMovedCardAndOnClosingMakesWayForTheDistributor) {
  Level3 l = buildAtTransactionVisits(true);
  // Sets up two changes to look for: the distributor has to come back and the copy has to go.
  l.level->distr->setActive(false);
  l.level->sRecTrCardCopy->setActive(true);
  l.level->SRecClick();
  EXPECT_EQ(countLog("SRecClick"), 1u);
  // Opening removed the moved card and the copy. The distributor is still away, since it returns
  // at the close.
  EXPECT_EQ(activeObjects(l),
            (std::vector<std::string>{"Validator", "Recorder", "SecondRecorder", "QrButton", "Owners"}));
  // On again, to show that closing switches the copy off just as opening does.
  l.level->sRecTrCardCopy->setActive(true);
  l.level->SRecClick();
  EXPECT_EQ(activeObjects(l),
            (std::vector<std::string>{"Validator", "Distributor", "Recorder", "QrButton", "Owners"}));
  // The second recorder's visit is recorded as the recorder's. This is what lets a distributor
  // visit after it end the level.
  EXPECT_TRUE(l.level->recVisited);
  EXPECT_FALSE(l.level->distrVisited);
}

}  // namespace
