/*
 * Polls the shared QR text and the board's found flag, and starts the follower's showing routine
 * when both fit.
 */
#include "tracking/qr_tracker_levels.h"

#include "tracking/cards_tracker.h"

namespace ll {

void QRTrackerLevels::update() {
  const auto& current = CardsTracker::CurrentQRCode(app());
  if (!current || *current != qrText || !content->Found()) return;
  SmoothARLevel& follower = *content;
  follower.startRoutine(follower.EnableEnum());
  // Uses up the sighting: without this the next frame would start the showing again.
  follower.SetFound(false);
}

void QRTrackerLevels::describe(Members& m) {
  m.field("qrText", qrText);
  m.field("content", content);
}

}  // namespace ll
