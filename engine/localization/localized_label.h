#pragma once
// A text label whose text is the localization table's text for `key`, refreshed whenever the
// table's language changes.

#include <string>

#include "engine/component/component.h"
#include "engine/ui/text_label.h"

namespace ll {

class LocalizedLabel : public Component {
  LL_COMPONENT(LocalizedLabel)

 public:
  std::string key;
  Ref<TextLabel> label;  // none: the label on the same object

  void onCreated() override;
  // Sets the label's text from the table in its current language.
  void Refresh();
  void describe(Members& m) override;
};

}  // namespace ll
