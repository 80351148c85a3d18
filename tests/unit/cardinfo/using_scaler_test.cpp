/*
 * Runs the scaler in a small scene built by hand and checks how QR codes, taps and being disabled
 * change its flags, pictures and message. The fixture wires the scene once per test; helpers then
 * feed in a code or a tap and let frames pass. A box tap goes from the picture's button to the
 * click handler on its tap area, and from there to the scaler. Animations take simulated time, so
 * a test looks at the flags right after an action and at scales and colours once enough seconds
 * have run.
 */
#include "cardinfo/using_scaler.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cardinfo/card_click_handler.h"
#include "cardinfo/card_info_dialog.h"
#include "engine/anim/animator_controller.h"
#include "engine/ui/image.h"
#include "tracking/cards_dictionary.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"
#include "unit/tracking/tracking_fixture.h"

// Outside namespace ll, so that the suite can be named after the component it tests.
namespace {

using ll::Vec3;
using Pictures = std::vector<std::string>;

// The two differ in alpha alone. Pictures start out invisible, and the fades are compared with
// these exact end values.
constexpr ll::Color kVisible{1, 1, 1, 1};
constexpr ll::Color kInvisible{1, 1, 1, 0};

// Makes a dictionary entry. Without a picture list it is a card that uses no cards, as T-01 is in
// the fixture.
std::shared_ptr<const ll::Card> card(std::string number, Pictures pictures = {}) {
  return std::make_shared<const ll::Card>(ll::Card{std::move(number), std::move(pictures)});
}

// The scaler alone on a card's taps: the card dialog it works with exists but is never
// activated, so it does not hear the taps, and it reads as not animating unless a test says so.
// The page "Page-1" and its tracker tell when a registry page is in view.
class UsingScaler : public ll::TrackingFixture {
 protected:
  // Each name serves twice, as the picture object's name and as the tag of the tap area under it.
  // The position here is the box number the helpers take, so box 2 is "UsingContract".
  static constexpr std::array<const char*, 3> kBoxes = {"UsingTransaction1", "UsingTransaction2",
                                                        "UsingContract"};

  void SetUp() override {
    TrackingFixture::SetUp();
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
    ll::TrackedItem page = addItem("Page-1");
    // The tracker watches the page's follower, so showing "Page-1" is what turns
    // RegsTracker::IsRegActive on.
    app.createObject("Trackers").addComponent<ll::RegsTracker>().targets = {*page.follower};
    auto& dictionary = app.createObject("Dictionary").addComponent<ll::CardsDictionary>();
    dictionary.cards = {card("T-01"), card("T-03", {"T-01", "T-02", "C-01"}),
                        card("T-04", {"T-02", "T-03", "C-02"})};

    ll::SceneObject& dialogObject = app.createObject("Dialog");
    // Switched off before the dialog component is added, so the dialog never sits on an active
    // object.
    dialogObject.setActive(false);
    dialog = &dialogObject.addComponent<ll::CardInfoDialog>();
    ll::SceneObject& background = app.createObject("Background", &dialogObject);
    closeButton = &background.addComponent<ll::Button>();
    dialog->bgForScale = background;

    ll::SceneObject& scalerObject = app.createObject("Scaler");
    scaler = &scalerObject.addComponent<ll::UsingScaler>();
    anim = &scalerObject.addComponent<ll::StateAnimator>();
    // The controller has no transitions, so Idle cannot run over into Found by itself. A "Found"
    // among the played states therefore means that it was asked for.
    anim->controller = std::make_shared<const ll::AnimatorController>(
        ll::AnimatorController::parse("controller Using\ndefault Idle\nstate Idle clip=Idle length=1 "
                                      "loop\nstate Found clip=Found length=1\n",
                                      "using.anim"));
    scaler->anim = *anim;
    scaler->cardInfoDialog = *dialog;
    scaler->cardsDictionary = dictionary;

    ll::SceneObject& set = app.createObject("Used Cards");
    // Builds, for each box, a picture with an invisible image and a button, and under it the
    // tagged area that carries the click handler.
    for (const char* box : kBoxes) {
      ll::SceneObject& picture = app.createObject(box, &set);
      auto& image = picture.addComponent<ll::Image>();
      image.color = kInvisible;
      ll::SceneObject& area = app.createObject("Area", &picture);
      area.setTag(box);
      auto& button = picture.addComponent<ll::Button>();
      button.image = image;
      // The press hands over the area, not the picture, because the area is the object that bears
      // the tag.
      button.bind(area.addComponent<ll::CardClickHandler>(), "BtnClick",
                  ll::Value(ll::Ref<ll::SceneObject>(area)));
      // Filled in the same pass as areas, so one box number is valid in both lists.
      scaler->usingCards.emplace_back(button);
      areas.push_back(&area);
    }
    scaler->clickLock = app.createObject("ClickLock", &set);
    ll::SceneObject& message = app.createObject("Message", &set);
    // Scale zero and an empty arrow are the closed message, the state the tests expect again after
    // closing.
    message.setLocalScale({0, 0, 0});
    scaler->bgForScale = message;
    auto& arrow = app.createObject("Arrow", &message).addComponent<ll::Image>();
    arrow.fillAmount = 0;
    scaler->arrow = arrow;
    ll::SceneObject& qrButton = app.createObject("QrButton", &set);
    scaler->qrCodeInfoBtn = qrButton.addComponent<ll::Button>();

    // A tap field that is none of the boxes. It has no button, so tests call its handler directly.
    ll::SceneObject& field = app.createObject("SpenderName", &set);
    field.setTag("SpenderName");
    spenderName = &field.addComponent<ll::CardClickHandler>();
  }

  // Fails a test that logged a line at error level, even if its own checks passed. Warnings are
  // let through, which the test of the failing tap relies on.
  void TearDown() override {
    for (const ll::LogLine& line : app.log().lines()) EXPECT_NE(line.level, ll::LogLevel::Error) << line.text;
    TrackingFixture::TearDown();
  }

  void start() { runFrames(1); }

  // A tap on a box goes through the picture's button, which holds taps back while not
  // interactable; false when it did.
  bool tapBox(int box) {
    ll::Button& button = *scaler->usingCards[static_cast<std::size_t>(box)];
    if (!button.interactable) return false;
    button.press();
    return true;
  }
  // No button stands in between, so this tap arrives even while the boxes take none.
  void tapField() { spenderName->BtnClick(spenderName->objectRef()); }
  // An empty optional is a frame with no code in view. The frame run here lets the scaler see each
  // reading before the next one replaces it.
  void readQr(std::optional<std::string> text) {
    ll::CardsTracker::SetCurrentQRCode(app, std::move(text));
    runFrames(1);
  }

  ll::SceneObject& picture(int box) { return *areas[static_cast<std::size_t>(box)]->parent(); }
  ll::Image& image(int box) { return *picture(box).getComponent<ll::Image>(); }
  // The picture names of the three boxes in box order; an empty string is a box that was given
  // none.
  Pictures pictures() {
    Pictures out;
    for (int box = 0; box < 3; ++box) out.push_back(image(box).picture);
    return out;
  }
  // Counts since the animator was made, not since the last call, so a test with several cases must
  // compare with an earlier count.
  std::size_t foundPlays() const {
    std::size_t count = 0;
    for (const std::string& state : anim->playedStates()) count += state == "Found" ? 1 : 0;
    return count;
  }
  // The index of the last sibling, which is the one drawn on top.
  static int lastIndexIn(const ll::SceneObject& o) { return static_cast<int>(o.parent()->childCount()) - 1; }
  // Walks the scaler's own list, so a button that a test adds later counts too.
  bool anyBoxInteractable() const {
    for (const auto& button : scaler->usingCards) {
      if (button->interactable) return true;
    }
    return false;
  }

  ll::UsingScaler* scaler = nullptr;
  ll::StateAnimator* anim = nullptr;
  ll::CardInfoDialog* dialog = nullptr;
  ll::Button* closeButton = nullptr;
  ll::CardClickHandler* spenderName = nullptr;
  // The tap areas in the order of kBoxes; the parent of each is its picture.
  std::vector<ll::SceneObject*> areas;
};

TEST_F(UsingScaler, HandlesEachQrCodeOnceInTheFrameItIsFirstRead) {
  struct Case {
    const char* what;
    std::vector<std::optional<std::string>> frames;
    std::size_t plays;
    Pictures pictures;
    bool found;
  };
  // A code is handled when it differs from the last one handled, and a gap does not make the
  // scaler forget: T-03, nothing, T-03 plays Found once, while T-03, T-04 plays it twice.
  // "LEVEL-1" is no card's, yet it counts as found and leaves the boxes empty. T-01 has no list,
  // so the pictures of T-03 stay.
  const std::vector<Case> cases = {
      {"a card's code", {"T-03"}, 1, {"T-01", "T-02", "C-01"}, true},
      {"the same code on and on", {"T-03", "T-03", "T-03"}, 1, {"T-01", "T-02", "C-01"}, true},
      {"the same code after a gap", {"T-03", std::nullopt, "T-03"}, 1, {"T-01", "T-02", "C-01"}, true},
      {"another card's code", {"T-03", "T-04"}, 2, {"T-02", "T-03", "C-02"}, true},
      {"a code that is no card's", {"LEVEL-1"}, 1, {"", "", ""}, true},
      {"a card that uses no cards", {"T-03", "T-01"}, 2, {"T-01", "T-02", "C-01"}, true},
      {"no code", {std::nullopt}, 0, {"", "", ""}, false},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case from the start: disabled and enabled again, the scaler knows no code.
    scaler->setEnabled(false);
    scaler->setEnabled(true);
    // Cleared by hand so that pictures from an earlier case cannot pass for the result of this
    // one.
    for (int box = 0; box < 3; ++box) image(box).picture.clear();
    const std::size_t before = foundPlays();
    for (const auto& text : c.frames) readQr(text);
    EXPECT_EQ(foundPlays() - before, c.plays);
    EXPECT_EQ(pictures(), c.pictures);
    EXPECT_EQ(scaler->isQrCodeFound, c.found);
    EXPECT_EQ(scaler->qrCodeInfoBtn->object().activeSelf(), !c.found) << "the QR-code button hides once read";
  }
}

TEST_F(UsingScaler, BeforeTheQrCodeABoxTogglesTheMessageAndAnyOtherFieldClosesIt) {
  start();
  tapBox(2);
  // Longer than the opening takes, so the scale and the arrow can be compared with their exact end
  // values.
  runSeconds(1.1);
  EXPECT_TRUE(scaler->qrCodeInfoMsgOpened);
  EXPECT_EQ(scaler->bgForScale->localScale(), (Vec3{5, 5, 1}));
  EXPECT_FLOAT_EQ(scaler->arrow->fillAmount, 1);
  EXPECT_FALSE(scaler->isScaled) << "no picture grows before the QR code";
  // Not the box that opened the message: the toggle belongs to the message, whichever box is
  // tapped.
  tapBox(0);
  runSeconds(1.1);
  EXPECT_FALSE(scaler->qrCodeInfoMsgOpened);
  EXPECT_EQ(scaler->bgForScale->localScale(), (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(scaler->arrow->fillAmount, 0);

  scaler->qrCodeInfoBtn->press();
  runSeconds(1.1);
  EXPECT_TRUE(scaler->qrCodeInfoMsgOpened);
  tapField();
  runSeconds(1.1);
  EXPECT_FALSE(scaler->qrCodeInfoMsgOpened);
  EXPECT_EQ(scaler->bgForScale->localScale(), (Vec3{0, 0, 0}));

  // A code read while it shows closes it too.
  scaler->qrCodeInfoBtn->press();
  // Only two frames, so the code comes in soon after the press. The flag drops in the frame of the
  // reading, while the scale gets its time below.
  runFrames(2);
  readQr("T-03");
  EXPECT_FALSE(scaler->qrCodeInfoMsgOpened);
  runSeconds(1.1);
  EXPECT_EQ(scaler->bgForScale->localScale(), (Vec3{0, 0, 0}));
}

TEST_F(UsingScaler, WithARegistryPageInViewTapsAndTheQrCodeButtonDoNothing) {
  start();
  // With a code read, a tap on a box would enlarge its picture, so the unchanged scale at the end
  // is due to the page in view.
  readQr("T-03");
  showAt("Page-1", {0, 0, 0.3f});
  runFrames(2);
  // Without the page in view the checks below would say nothing about it, hence the assertion.
  ASSERT_TRUE(ll::RegsTracker::IsRegActive(app));
  tapBox(2);
  scaler->qrCodeInfoBtn->press();
  runSeconds(1.1);
  EXPECT_FALSE(scaler->isScaled);
  EXPECT_FALSE(scaler->qrCodeInfoMsgOpened);
  EXPECT_EQ(picture(2).localScale(), (Vec3{1, 1, 1}));
}

TEST_F(UsingScaler, APictureGrowsOutOfItsBoxAndBackWhileTheDialogCannotBeClosed) {
  start();
  readQr("T-03");
  tapBox(2);
  runFrames(1);
  EXPECT_TRUE(scaler->isScaled);
  EXPECT_EQ(scaler->lastScaledCard.get(), &picture(2));
  EXPECT_EQ(picture(2).siblingIndex(), lastIndexIn(picture(2))) << "drawn above the other pictures";
  EXPECT_TRUE(scaler->clickLock->activeSelf());
  EXPECT_FALSE(closeButton->interactable);
  EXPECT_FALSE(anyBoxInteractable()) << "the pictures take no tap while it grows";
  // The fade ends before the growth: after about 0.7 s the picture is fully visible but still
  // below scale 2.5, which it reaches by about 1 s. Only then do the boxes take taps again.
  runSeconds(0.7);
  EXPECT_EQ(image(2).color, kVisible);
  EXPECT_LT(picture(2).localScale().x, 2.5f);
  runSeconds(0.3);
  EXPECT_EQ(picture(2).localScale(), (Vec3{2.5f, 2.5f, 2.5f}));
  EXPECT_TRUE(anyBoxInteractable());
  EXPECT_TRUE(scaler->clickLock->activeSelf()) << "the blocker stays while it is enlarged";

  // The tap has to get through the button, or the shrinking below would never begin.
  ASSERT_TRUE(tapBox(2));
  // On the way back the flag, the fade and the dialog's close button are done by about 0.7 s. The
  // blocker stays on until the picture has had time to return to scale 1.
  runSeconds(0.7);
  EXPECT_FALSE(scaler->isScaled);
  EXPECT_EQ(image(2).color, kInvisible);
  EXPECT_TRUE(closeButton->interactable);
  EXPECT_TRUE(scaler->clickLock->activeSelf());
  runSeconds(0.3);
  EXPECT_EQ(picture(2).localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(scaler->clickLock->activeSelf());
  EXPECT_TRUE(anyBoxInteractable());
}

TEST_F(UsingScaler, AnotherTapShrinksTheEnlargedPictureUnlessTheDialogIsAnimating) {
  struct Case {
    const char* what;
    bool otherBox;  // else another field
    bool dialogAnimating;
    bool shrinks;
  };
  // The dialog's animation matters only for a tap on another field, which is then ignored. A tap
  // on another box shrinks the picture either way.
  const std::vector<Case> cases = {
      {"another field, the dialog still", false, false, true},
      {"another field, the dialog flying", false, true, false},
      {"another box", true, false, true},
      {"another box, the dialog flying", true, true, true},
  };
  start();
  readQr("T-03");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(tapBox(2));
    runSeconds(1.1);
    // Set after the growth has ended and cleared after the tap has had its time, so it affects
    // this one tap and not the next case.
    dialog->process = c.dialogAnimating;
    if (c.otherBox) {
      ASSERT_TRUE(tapBox(0));
    } else {
      tapField();
    }
    runSeconds(1.1);
    dialog->process = false;
    EXPECT_EQ(scaler->isScaled, !c.shrinks);
    // Box 0 was tapped in two of the cases, but that tap only shrinks picture 2; it does not start
    // enlarging picture 0.
    EXPECT_EQ(scaler->lastScaledCard.get(), &picture(2)) << "the enlarged picture is the one in question";
    EXPECT_EQ(picture(2).localScale(), c.shrinks ? (Vec3{1, 1, 1}) : (Vec3{2.5f, 2.5f, 2.5f}));
    EXPECT_EQ(picture(0).localScale(), (Vec3{1, 1, 1}));
    // A picture left enlarged is shrunk by its own box, so that the next case starts with all of
    // them at rest.
    if (!c.shrinks) {
      ASSERT_TRUE(tapBox(2));
      runSeconds(1.1);
    }
  }
}

TEST_F(UsingScaler, DisabledMidwayItIsBackAtTheStartAndStaysThere) {
  start();
  readQr("T-03");
  // Moved to the back first, so that finding it last among its siblings below can only come from
  // the reset.
  scaler->qrCodeInfoBtn->object().setAsFirstSibling();
  tapBox(1);
  // Well inside the growth, which is still under way at 0.7 s.
  runSeconds(0.3);
  scaler->object().setActive(false);
  ll::CardsTracker::ResetQrTracker(app);  // as a card's loss does
  EXPECT_FALSE(scaler->isQrCodeFound);
  EXPECT_FALSE(scaler->isScaled);
  // An ordinary shrink keeps this reference; the reset clears it.
  EXPECT_EQ(scaler->lastScaledCard.get(), nullptr);
  EXPECT_TRUE(scaler->qrCodeInfoBtn->object().activeSelf());
  EXPECT_EQ(scaler->qrCodeInfoBtn->object().siblingIndex(), lastIndexIn(scaler->qrCodeInfoBtn->object()))
      << "drawn above the pictures again";
  EXPECT_FALSE(scaler->clickLock->activeSelf());
  runSeconds(1.5);
  EXPECT_EQ(picture(1).localScale(), (Vec3{1, 1, 1})) << "no growing goes on after the reset";
  EXPECT_EQ(image(1).color, kInvisible);
  EXPECT_TRUE(anyBoxInteractable());

  // The QR code message as well, disabled while it opens.
  scaler->object().setActive(true);
  // The reset forgot the code, so the button opens the message again.
  scaler->qrCodeInfoBtn->press();
  runSeconds(0.3);
  scaler->object().setActive(false);
  runSeconds(1.5);
  EXPECT_EQ(scaler->bgForScale->localScale(), (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(scaler->arrow->fillAmount, 0);

  scaler->object().setActive(true);
  readQr("T-03");
  // One play before the reset and one after it, both for T-03.
  EXPECT_EQ(foundPlays(), 2u) << "the same code is handled again after a reset";
}

TEST_F(UsingScaler, AFailingTapIsLoggedAsSomeErrorAndKeepsTheStateReachedSoFar) {
  start();
  readQr("T-03");
  // A picture button without an image to fade, with its box's tap area under it.
  ll::SceneObject& broken = app.createObject("Broken", scaler->clickLock->parent());
  // Becomes a fourth entry in the scaler's list, beside the box that already has the tag
  // "UsingContract".
  scaler->usingCards.emplace_back(broken.addComponent<ll::Button>());
  ll::SceneObject& stray = app.createObject("Stray", &broken);
  stray.setTag("UsingContract");
  // Raised directly with the stray area, since no button here is bound to a handler that would
  // send it.
  ll::CardClickHandler::AreaClick(app).invoke(stray);
  runFrames(1);
  EXPECT_EQ(countLog("Some Error"), 1u);
  EXPECT_EQ(app.log().lines().back().level, ll::LogLevel::Warning);
  // The flag is set later than the point of failure, whereas the blocker, the close button and the
  // boxes were switched before it and are not switched back.
  EXPECT_FALSE(scaler->isScaled);
  EXPECT_TRUE(scaler->clickLock->activeSelf());
  EXPECT_FALSE(closeButton->interactable);
  EXPECT_FALSE(anyBoxInteractable());
}

}  // namespace
