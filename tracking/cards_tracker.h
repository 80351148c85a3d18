#pragma once
// One place for the whole application to learn which card is in view and which QR code was read
// last. The state and events are static: one set for the process, fed by the tracker instances.

#include <optional>
#include <string>
#include <vector>

#include "engine/component/component.h"
#include "engine/core/event.h"
#include "tracking/cards_dictionary.h"
#include "tracking/smooth_ar.h"

namespace ll {

class TrackingCamera;

class CardsTracker : public Component {
  LL_COMPONENT(CardsTracker)

 public:
  Ref<CardsDictionary> cardsDictionary;  // configured; the tracker itself does not use it
  std::vector<Ref<SmoothAR>> targets;    // the followers of every card

  // Raised with the card's follower when its content was hidden after a loss.
  static inline Event<Ref<SmoothAR>> CardLost;
  // Raised with the card's follower when its content was shown after having been hidden.
  static inline Event<Ref<SmoothAR>> CardFound;

  static bool IsCardActive() { return isCardActive; }
  static const std::optional<std::string>& CurrentQRCode() { return currentQRCode; }
  static void SetCurrentQRCode(std::optional<std::string> text) { currentQRCode = std::move(text); }
  static void ResetQrTracker() { currentQRCode.reset(); }

  // The process starts with no card and no QR code; the runner calls this for every fresh start.
  static void resetStaticState();
  static void describeStatics(Members& m);

  void onCreated() override;
  void onFirstActivated() override;
  void OnTextMessage(TrackingCamera& camera, const std::string& text);
  void describe(Members& m) override;

 private:
  static inline bool isCardActive = false;
  static inline std::optional<std::string> currentQRCode;
};

}  // namespace ll
