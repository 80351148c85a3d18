/*
 * Creation settles which label to use before the first Refresh writes the localized text through
 * it.
 */
#include "engine/localization/localized_label.h"

#include "engine/app/application.h"
#include "engine/localization/localization_table.h"

namespace ll {

void LocalizedLabel::onCreated() {
  if (!label) label = object().getComponent<TextLabel>();
  app().localization().languageChanged.subscribe(this, [this](const std::string&) { Refresh(); });
  Refresh();
}

// Reads key afresh on each call, so assigning a new key shows only after the next Refresh.
void LocalizedLabel::Refresh() { label->text = app().localization().localize(key); }

void LocalizedLabel::describe(Members& m) {
  m.field("key", key);
  m.field("label", label);
  m.operation("Refresh", this, &LocalizedLabel::Refresh);
}

}  // namespace ll
