#pragma once
// The pictures of the cards that a card uses, lying over that card's used-card boxes. Once the
// card's QR code has been read they show the used cards, and a tap on a box enlarges its picture
// out of the box (a second tap shrinks it back). Before that, a tap on a box opens a short message
// that asks for the QR code; the QR-code button toggles the same message.
//
// Each box's tap area is a child of its picture: the area's parent is what grows and fades.
//
// The pictures belong to the card they lie on: a code read for another card of the dictionary
// (one still current from a card seen before) is left alone, and the boxes keep asking for the
// code of their own card until it is read.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/state_animator.h"
#include "engine/component/component.h"
#include "engine/math/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tracking/card.h"

namespace ll {

class CardInfoDialog;
class CardsDictionary;

class UsingScaler : public Component {
  LL_COMPONENT(UsingScaler)

 public:
  Ref<StateAnimator> anim;
  std::vector<Ref<Button>> usingCards;  // in the order of a card's picture list
  Ref<Button> qrCodeInfoBtn;
  Ref<CardInfoDialog> cardInfoDialog;
  Ref<CardsDictionary> cardsDictionary;
  Ref<SceneObject> bgForScale;  // the QR code message's background
  Ref<SceneObject> clickLock;
  Ref<Image> arrow;
  Color transparent{1, 1, 1, 0};
  // The QR text of the card the pictures lie on, set by the scene when it moves them; none: the
  // code of whichever card is read is taken.
  std::optional<std::string> cardCode;

  bool isQrCodeFound = false;
  Ref<SceneObject> lastScaledCard;
  bool isScaled = false;
  bool qrCodeInfoMsgOpened = false;
  std::optional<std::string> currentQRCode;
  std::optional<std::string> prevQRCode;

  void onFirstActivated() override;
  void onEnabled() override;
  void onDisabled() override;
  // Handles a QR code text once, in the first frame in which it is read.
  void update() override;
  void describe(Members& m) override;

 private:
  // Whether `code` is the number of a card other than the one the pictures lie on.
  bool isOtherCardsCode(const std::string& code) const;
  // Whether `node` is one of the used-card pictures.
  bool isPicture(const SceneObject* node) const;
  void AreaClick(Ref<SceneObject> area);
  void QrCodeInfoMsg();
  void UpdCard(const std::shared_ptr<const Card>& card);
  void FillImagesUsingCards(const Card* card);
  void ClickUsingCard(SceneObject& card);
  void ScaleUsingCard();
  void UnscaleUsingCard();
  void OpenQrCodeInfoMsg();
  void CloseQrCodeInfoMsg();
  // Back to the start state at once: no QR code known, pictures invisible at normal size.
  void Reset();
  void setUsingInteractable(bool interactable);
};

}  // namespace ll
