#include "tracking/cards_tracker.h"

#include "engine/app/application.h"
#include "engine/tracking/tracking_kit.h"

namespace ll {

void CardsTracker::resetStaticState() {
  CardLost.clear();
  CardFound.clear();
  isCardActive = false;
  currentQRCode.reset();
}

void CardsTracker::describeStatics(Members& m) {
  m.property("IsCardActive", [] { return Value(isCardActive); });
  m.property("isCardActive", [] { return Value(isCardActive); });
  m.property("CurrentQRCode", [] { return Value(currentQRCode); });
  m.property("currentQRCode", [] { return Value(currentQRCode); });
  m.property("CardFound", [] { return Value(static_cast<double>(CardFound.size())); });
  m.property("CardLost", [] { return Value(static_cast<double>(CardLost.size())); });
}

void CardsTracker::onCreated() {
  TrackingKit* kit = app().trackingKit();
  if (!kit) return;
  for (TrackingCamera* camera : kit->cameras()) {
    camera->textDecoded.subscribe(this, [this](TrackingCamera& c, const std::string& text) { OnTextMessage(c, text); });
  }
}

void CardsTracker::OnTextMessage(TrackingCamera&, const std::string& text) { currentQRCode = text; }

void CardsTracker::onFirstActivated() {
  for (const Ref<SmoothAR>& target : targets) {
    target->TargetLost.subscribe(this, [target] {
      isCardActive = false;
      CardLost.invoke(target);
      ResetQrTracker();
    });
    target->TargetFound.subscribe(this, [target] {
      isCardActive = true;
      CardFound.invoke(target);
    });
  }
}

void CardsTracker::describe(Members& m) {
  m.field("cardsDictionary", cardsDictionary);
  m.field("targets", targets);
}

}  // namespace ll
