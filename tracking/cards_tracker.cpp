/*
 * Turns the events of single followers and cameras into application-wide state and events: cameras
 * supply the QR text, followers the card flag, and each follower event is passed on with its
 * follower.
 */
#include "tracking/cards_tracker.h"

#include "engine/app/application.h"
#include "engine/tracking/tracking_kit.h"

namespace ll {

void CardsTracker::describeStatics(Application& app, Members& m) {
  Shared& s = shared(app);
  m.property("IsCardActive", [&s] { return Value(s.isCardActive); });
  m.property("isCardActive", [&s] { return Value(s.isCardActive); });
  m.property("CurrentQRCode", [&s] { return Value(s.currentQRCode); });
  m.property("currentQRCode", [&s] { return Value(s.currentQRCode); });
  m.property("CardFound", [&s] { return Value(static_cast<double>(s.cardFound.size())); });
  m.property("CardLost", [&s] { return Value(static_cast<double>(s.cardLost.size())); });
}

void CardsTracker::onCreated() {
  TrackingKit* kit = app().trackingKit();
  if (!kit) return;
  // Only cameras the kit lists at this moment are heard, so they must be set up before this
  // component is created.
  for (TrackingCamera* camera : kit->cameras()) {
    camera->textDecoded.subscribe(this, [this](TrackingCamera& c, const std::string& text) { OnTextMessage(c, text); });
  }
}

void CardsTracker::OnTextMessage(TrackingCamera&, const std::string& text) { shared(app()).currentQRCode = text; }

void CardsTracker::onFirstActivated() {
  Shared& s = shared(app());
  for (const Ref<SmoothAR>& target : targets) {
    target->TargetLost.subscribe(this, [&s, target] {
      // The flag changes before the handlers run, but the QR code is cleared after them, so a
      // cardLost handler can still read it.
      s.isCardActive = false;
      s.cardLost.invoke(target);
      s.currentQRCode.reset();
    });
    target->TargetFound.subscribe(this, [&s, target] {
      s.isCardActive = true;
      s.cardFound.invoke(target);
    });
  }
}

void CardsTracker::describe(Members& m) {
  m.field("cardsDictionary", cardsDictionary);
  m.field("targets", targets);
}

}  // namespace ll
