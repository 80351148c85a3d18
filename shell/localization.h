#pragma once
// The language panel: an open button that grows a panel with a toggle (on: English, off:
// Russian) and a close button. Nothing on the panel responds while it grows or shrinks.

#include "engine/component/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"

namespace ll {

class Localization : public Component {
  LL_COMPONENT(Localization)

 public:
  Ref<Toggle> langToggle;
  Ref<TextLabel> langTxt;
  Ref<Image> imageForScale;
  Ref<Image> icon;
  Ref<Button> openBtn;
  Ref<Button> closeBtn;
  Ref<Image> blackout;

  void LangSwitched(bool selectedEN);
  void Open();
  void Close();

  // Every start is in English with the toggle on (set before the toggle is listened to).
  void onCreated() override;
  void onFirstActivated() override;
  void describe(Members& m) override;
};

}  // namespace ll
