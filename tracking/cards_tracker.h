#pragma once
// One place for the whole application to learn which card is in view and which QR code was read
// last. The state and events are the application's (its context): one set for every scene, fed by
// the tracker instances and read with no instance at hand.

#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.h"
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

  // An application starts with no card and no QR code.
  struct Shared {
    // Raised with the card's follower when its content was hidden after a loss.
    Event<Ref<SmoothAR>> cardLost;
    // Raised with the card's follower when its content was shown after having been hidden.
    Event<Ref<SmoothAR>> cardFound;
    bool isCardActive = false;
    std::optional<std::string> currentQRCode;
  };
  static Shared& shared(Application& app) { return app.context().get<Shared>(); }

  static Event<Ref<SmoothAR>>& CardLost(Application& app) { return shared(app).cardLost; }
  static Event<Ref<SmoothAR>>& CardFound(Application& app) { return shared(app).cardFound; }
  static bool IsCardActive(Application& app) { return shared(app).isCardActive; }
  static const std::optional<std::string>& CurrentQRCode(Application& app) { return shared(app).currentQRCode; }
  static void SetCurrentQRCode(Application& app, std::optional<std::string> text) {
    shared(app).currentQRCode = std::move(text);
  }
  static void ResetQrTracker(Application& app) { shared(app).currentQRCode.reset(); }

  static void describeStatics(Application& app, Members& m);

  void onCreated() override;
  void onFirstActivated() override;
  void OnTextMessage(TrackingCamera& camera, const std::string& text);
  void describe(Members& m) override;
};

}  // namespace ll
