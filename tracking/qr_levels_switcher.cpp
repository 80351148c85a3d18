/*
 * Polls the shared QR text each frame and acts only on a change.
 */
#include "tracking/qr_levels_switcher.h"

#include "engine/scene/scene_object.h"
#include "tracking/cards_tracker.h"

namespace ll {

void QRLevelsSwitcher::update() {
  const auto& current = CardsTracker::CurrentQRCode(app());
  if (!current || current == lastQr) return;
  // Stored before the comparison, so a foreign text counts as a change too: reading the level's
  // text, another, then the level's again activates the level twice.
  lastQr = current;
  if (*current == levelQr) level->setActive(true);
}

void QRLevelsSwitcher::onDisabled() {
  level->setActive(false);
  lastQr.reset();
}

void QRLevelsSwitcher::describe(Members& m) {
  m.field("level", level);
  m.field("levelQr", levelQr);
  m.field("lastQr", lastQr);
}

}  // namespace ll
