/*
 * Connects the kit's cameras to the shared QR store once, at creation. Without a kit it logs a
 * warning and the scene carries on untracked.
 */
#include "tracking/tracking_setup.h"

#include "engine/app/application.h"
#include "engine/tracking/tracking_kit.h"
#include "tracking/cards_tracker.h"

namespace ll {

void TrackingSetup::onCreated() {
  TrackingKit* kit = app().trackingKit();
  if (!kit) {
    log().warning("TrackingSetup: no tracking kit; nothing will be tracked");
    return;
  }
  kit->start(app());
  // Runs after start, since only cameras listed at this moment get a subscription.
  for (TrackingCamera* camera : kit->cameras()) {
    camera->textDecoded.subscribe(this, [this](TrackingCamera&, const std::string& text) {
      CardsTracker::SetCurrentQRCode(app(), text);
    });
  }
}

}  // namespace ll
