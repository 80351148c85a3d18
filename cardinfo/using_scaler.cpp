/*
 * Drives the used-card pictures from two inputs: the QR code polled in update() and the taps that
 * reach AreaClick(). A newly read code sets isQrCodeFound, and from then on a tap on a box
 * enlarges a picture instead of toggling the message. isScaled and qrCodeInfoMsgOpened change when
 * a tween starts, not when it ends, so they tell where the display is heading. Disabling the
 * component runs Reset(), so the next time it is shown no code counts as handled.
 */
#include "cardinfo/using_scaler.h"

#include <stdexcept>

#include "cardinfo/card_click_handler.h"
#include "cardinfo/card_info_dialog.h"
#include "engine/app/application.h"
#include "engine/tween/tween_runner.h"
#include "tracking/cards_dictionary.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"

namespace ll {

namespace {

constexpr Vec3 kNormalSize{1, 1, 1};
constexpr Vec3 kEnlargedSize{2.5f, 2.5f, 2.5f};
constexpr Vec3 kMessageShown{5, 5, 1};
constexpr Vec3 kHidden{0, 0, 0};
constexpr double kFadeSeconds = 0.7;
constexpr double kScaleSeconds = 1;
constexpr double kMessageSeconds = 1;

// These are the tags of kUsedCardBoxes in content/card_layout.h, written out again. A new kind of
// box needs its tag in both places, or a tap on it is handled as a tap outside the boxes.
bool isUsedCardBox(const std::string& tag) {
  return tag == "UsingTransaction1" || tag == "UsingTransaction2" || tag == "UsingContract";
}

// The fade works on the Image of the picture's own object, so a picture without one throws. During
// a tap the exception ends in AreaClick(), which logs a warning.
Image& imageOf(SceneObject& picture) {
  Image* image = picture.getComponent<Image>();
  if (!image) throw std::runtime_error("'" + picture.path() + "' has no image to fade");
  return *image;
}

}  // namespace

void UsingScaler::onFirstActivated() {
  CardClickHandler::AreaClick(app()).subscribe(this, [this](Ref<SceneObject> area) { AreaClick(area); });
  qrCodeInfoBtn->onClick.subscribe(this, [this] { QrCodeInfoMsg(); });
  clickLock->setActive(false);
}

void UsingScaler::onEnabled() { object().setAsLastSibling(); }

void UsingScaler::onDisabled() { Reset(); }

void UsingScaler::update() {
  currentQRCode = CardsTracker::CurrentQRCode(app());
  // prevQRCode makes each code count once. With cardCode "T-02" and a current code "T-05" from the
  // dictionary, nothing is stored, so the test repeats every frame until "T-02" arrives. Losing
  // sight of the code does not clear prevQRCode: reading the same code again does nothing until
  // Reset() has run.
  if (currentQRCode && currentQRCode != prevQRCode && !isOtherCardsCode(*currentQRCode)) {
    prevQRCode = currentQRCode;
    UpdCard(cardsDictionary->GetCard(*currentQRCode));
  }
}

// With cardCode "T-02", "T-02" gives false and "T-05", if the dictionary has it, gives true.
// Without a cardCode the answer is false for every text.
bool UsingScaler::isOtherCardsCode(const std::string& code) const {
  // A text that is no card's number stays handled as before: "Found" plays and the pictures stay.
  return cardCode && code != *cardCode && cardsDictionary->cardsDictionary.count(code) > 0;
}

void UsingScaler::UpdCard(const std::shared_ptr<const Card>& card) {
  anim->Play("Found");
  // Stays set until Reset(), even when the card turns out to have no pictures to fill in.
  isQrCodeFound = true;
  qrCodeInfoBtn->object().setActive(false);
  CloseQrCodeInfoMsg();
  FillImagesUsingCards(card.get());
}

void UsingScaler::FillImagesUsingCards(const Card* card) {
  // Filling is all or nothing: the card must list exactly as many pictures as there are buttons.
  // With three buttons and a card that lists two, all three keep the picture they had. A null card
  // also changes nothing.
  if (!card || card->UsingCards().size() != usingCards.size()) return;
  for (std::size_t i = 0; i < usingCards.size(); ++i) usingCards[i]->image->picture = card->UsingCards()[i];
}

void UsingScaler::AreaClick(Ref<SceneObject> area) {
  try {
    // onDisabled() does not end the subscription made on first activation, so a tap has to be
    // checked here against the object being hidden.
    if (RegsTracker::IsRegActive(app()) || !object().activeInHierarchy()) return;
    // A box counts only under one of the pictures: the printed box of another card in view has
    // none over it, and its parent is no picture to enlarge.
    if (isUsedCardBox(area->tag()) && isPicture(area->parent())) {
      if (isQrCodeFound) {
        ClickUsingCard(*area);
      } else {
        QrCodeInfoMsg();
      }
      return;
    }
    // A tap anywhere else dismisses what is open. The enlarged picture shrinks only when the
    // dialog's Process() returns false.
    CloseQrCodeInfoMsg();
    if (!cardInfoDialog->Process()) UnscaleUsingCard();
  } catch (...) {
    log().warning("Some Error");
  }
}

// Compares object identity, not names or tags, and skips empty entries in the list. A null node,
// as from an area without a parent, gives false.
bool UsingScaler::isPicture(const SceneObject* node) const {
  for (const Ref<Button>& picture : usingCards) {
    if (picture && &picture->object() == node) return true;
  }
  return false;
}

void UsingScaler::ClickUsingCard(SceneObject& card) {
  // While a picture is enlarged, a tap on any box shrinks that picture: taking the tapped one
  // instead would leave the enlarged one stranded at its size.
  if (!isScaled) lastScaledCard = card.parentRef();
  // Both are set before the tween starts, so the buttons stay locked while the picture moves.
  // Either tween's completion unlocks the buttons, but only the shrinking one, or Reset(), takes
  // clickLock down again.
  setUsingInteractable(false);
  clickLock->setActive(true);
  if (isScaled) {
    UnscaleUsingCard();
  } else {
    ScaleUsingCard();
  }
}

void UsingScaler::ScaleUsingCard() {
  if (isScaled) return;
  cardInfoDialog->CloseBtnDisable();
  SceneObject& picture = *lastScaledCard;
  TweenRunner& tweens = app().tweens();
  // The fade takes 0.7 s and the growth 1 s, so the picture is opaque before it reaches 2.5 times
  // its size.
  tweens.fade(imageOf(picture), 1, kFadeSeconds);
  // The blocker stays up while the picture is enlarged.
  tweens.scale(picture, kEnlargedSize, kScaleSeconds).onComplete([this] { setUsingInteractable(true); });
  picture.setAsLastSibling();
  isScaled = true;
}

// Also called for a tap outside the boxes, where ClickUsingCard() has locked nothing; the
// completion sets the same end state either way. lastScaledCard is kept, so that Reset() can still
// restore a picture stopped halfway.
void UsingScaler::UnscaleUsingCard() {
  if (!isScaled) return;
  cardInfoDialog->CloseBtnEnable();
  SceneObject& picture = *lastScaledCard;
  TweenRunner& tweens = app().tweens();
  tweens.fade(imageOf(picture), 0, kFadeSeconds);
  tweens.scale(picture, kNormalSize, kScaleSeconds).onComplete([this] {
    setUsingInteractable(true);
    clickLock->setActive(false);
  });
  isScaled = false;
}

void UsingScaler::QrCodeInfoMsg() {
  // AreaClick() has made this check already; it is repeated for the QR-code button, which calls
  // this method directly.
  if (RegsTracker::IsRegActive(app())) return;
  if (qrCodeInfoMsgOpened) {
    CloseQrCodeInfoMsg();
  } else {
    OpenQrCodeInfoMsg();
  }
}

void UsingScaler::OpenQrCodeInfoMsg() {
  if (qrCodeInfoMsgOpened) return;
  cardInfoDialog->Close();
  app().tweens().scale(*bgForScale, kMessageShown, kMessageSeconds);
  app().tweens().fill(*arrow, 1, kMessageSeconds);
  qrCodeInfoMsgOpened = true;
}

void UsingScaler::CloseQrCodeInfoMsg() {
  // UpdCard() and every tap outside the boxes call this without asking whether the message is
  // open; the guard keeps them from starting needless tweens.
  if (!qrCodeInfoMsgOpened) return;
  app().tweens().scale(*bgForScale, kHidden, kMessageSeconds);
  app().tweens().fill(*arrow, 0, kMessageSeconds);
  qrCodeInfoMsgOpened = false;
}

// Sets the end values directly instead of calling the closing methods, because those would start
// new tweens. Clearing prevQRCode lets the same card's code be handled again afterwards.
void UsingScaler::Reset() {
  isQrCodeFound = false;
  isScaled = false;
  qrCodeInfoMsgOpened = false;
  currentQRCode.reset();
  prevQRCode.reset();

  // A growing picture or message left running would undo the reset once the next card shows.
  // Stopped, their completion steps never run, so the buttons are handed back here instead.
  TweenRunner& tweens = app().tweens();
  for (const Ref<Button>& button : usingCards) {
    tweens.killTweensOf(button->object());
    tweens.killTweensOf(*button->image);
    button->interactable = true;
  }
  tweens.killTweensOf(*bgForScale);
  tweens.killTweensOf(*arrow);

  if (SceneObject* picture = lastScaledCard.get()) {
    picture->setLocalScale(kNormalSize);
    imageOf(*picture).color = transparent;
    lastScaledCard = nullptr;
  }
  bgForScale->setLocalScale(kHidden);
  arrow->fillAmount = 0;
  for (const Ref<Button>& button : usingCards) button->image->color = transparent;
  qrCodeInfoBtn->object().setActive(true);
  qrCodeInfoBtn->object().setAsLastSibling();
  clickLock->setActive(false);
}

void UsingScaler::setUsingInteractable(bool interactable) {
  for (const Ref<Button>& button : usingCards) button->interactable = interactable;
}

void UsingScaler::describe(Members& m) {
  m.field("anim", anim);
  m.field("usingCards", usingCards);
  m.field("qrCodeInfoBtn", qrCodeInfoBtn);
  m.field("cardInfoDialog", cardInfoDialog);
  m.field("cardsDictionary", cardsDictionary);
  m.field("bgForScale", bgForScale);
  m.field("clickLock", clickLock);
  m.field("arrow", arrow);
  m.field("transparent", transparent);
  m.field("cardCode", cardCode);
  m.field("isQrCodeFound", isQrCodeFound);
  m.field("lastScaledCard", lastScaledCard);
  m.field("isScaled", isScaled);
  m.field("qrCodeInfoMsgOpened", qrCodeInfoMsgOpened);
  m.field("currentQRCode", currentQRCode);
  m.field("prevQRCode", prevQRCode);
}

}  // namespace ll
