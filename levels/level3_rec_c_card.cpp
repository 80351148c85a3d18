/*
 * Switches the card object on from one handler bound by name; nothing here switches it off.
 */
#include "levels/level3_rec_c_card.h"

#include "engine/scene/scene_object.h"

namespace ll {

void Level3RecCCard::OnRecClosed() { cCard->setActive(true); }

void Level3RecCCard::describe(Members& m) {
  m.field("cCard", cCard);
  m.operation("OnRecClosed", this, &Level3RecCCard::OnRecClosed);
}

}  // namespace ll
