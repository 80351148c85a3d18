/*
 * Opens and closes a panel with fades and a scale tween that run side by side, and sets the
 * language from a toggle. onCreated settles the language and the toggle, then onFirstActivated
 * subscribes the handlers and hides the panel. Open and Close first make all three controls
 * unresponsive; the scale tween's completion callback then enables only those that fit the new
 * state.
 */
#include "shell/localization.h"

#include "engine/app/application.h"
#include "engine/localization/localization_table.h"
#include "engine/tween/tween_runner.h"

namespace ll {

namespace {
constexpr double kPanelSeconds = 0.5;
constexpr Vec3 kOpenScale{5.1f, 5.1f, 1};
}  // namespace

void Localization::onCreated() {
  app().localization().setCurrentLanguage("English");
  langToggle->setIsOnWithoutNotify(true);
}

void Localization::onFirstActivated() {
  langToggle->onValueChanged.subscribe(this, [this](bool on) { LangSwitched(on); });
  openBtn->onClick.subscribe(this, [this] { Open(); });
  closeBtn->onClick.subscribe(this, [this] { Close(); });
  closeBtn->object().setActive(false);
  langToggle->interactable = false;
  langToggle->object().setActive(false);
  langTxt->object().setActive(false);
  // A fade of zero length makes the background transparent while its object stays active, so Open
  // only has to fade it in.
  app().tweens().fade(*imageForScale, 0, 0);
}

void Localization::LangSwitched(bool selectedEN) {
  app().localization().setCurrentLanguage(selectedEN ? "English" : "Russian");
}

void Localization::Open() {
  TweenRunner& tweens = app().tweens();
  langToggle->object().setActive(true);
  langTxt->object().setActive(true);
  closeBtn->object().setActive(true);
  tweens.fade(*imageForScale, 1, kPanelSeconds);
  openBtn->interactable = false;
  closeBtn->interactable = false;
  langToggle->interactable = false;
  tweens.fade(*blackout, 0.4f, kPanelSeconds);
  // openBtn is left out here and stays disabled until Close has finished.
  tweens.scale(imageForScale->object(), kOpenScale, kPanelSeconds).onComplete([this] {
    langToggle->interactable = true;
    closeBtn->interactable = true;
  });
  // The icon is gone after 0.1 s, well before the panel reaches full size at 0.5 s.
  tweens.fade(*icon, 0, 0.1);
}

void Localization::Close() {
  TweenRunner& tweens = app().tweens();
  openBtn->interactable = false;
  closeBtn->interactable = false;
  langToggle->interactable = false;
  tweens.fade(*blackout, 0, kPanelSeconds);
  tweens.scale(imageForScale->object(), {1, 1, 1}, kPanelSeconds).onComplete([this] {
    // Hidden only after the shrinking ends; the toggle and the close button also stay
    // non-interactable until the next Open completes.
    langToggle->object().setActive(false);
    langTxt->object().setActive(false);
    closeBtn->object().setActive(false);
    // Undoes the icon fade made by Open, in one step.
    icon->setAlpha(1);
    app().tweens().fade(*imageForScale, 0, kPanelSeconds);
    openBtn->interactable = true;  // at once, while the background still fades
  });
}

void Localization::describe(Members& m) {
  m.field("langToggle", langToggle);
  m.field("langTxt", langTxt);
  m.field("imageForScale", imageForScale);
  m.field("icon", icon);
  m.field("openBtn", openBtn);
  m.field("closeBtn", closeBtn);
  m.field("blackout", blackout);
  m.operation("LangSwitched", this, &Localization::LangSwitched);
  m.operation("Open", this, &Localization::Open);
  m.operation("Close", this, &Localization::Close);
}

}  // namespace ll
