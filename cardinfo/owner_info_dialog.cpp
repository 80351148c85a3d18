/*
 * Opens and closes one owner's dialog with independent tweens on the node, its panel and its
 * background. The shared done flag gates taps: HideShow lowers it, and the landing of an opening
 * or of a close by button raises it again. Hiding goes through the same shrinkBack but leaves the
 * flag down, so DialogOn may be needed before taps count again.
 */
#include "cardinfo/owner_info_dialog.h"

#include "engine/app/application.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_runner.h"

namespace ll {

namespace {

// Depth first, a node before its children, so the outermost rectangle on the first matching branch
// wins.
SceneObject* firstUiRect(SceneObject& node) {
  if (node.isUiRect()) return &node;
  for (SceneObject* child : node.children()) {
    if (SceneObject* found = firstUiRect(*child)) return found;
  }
  return nullptr;
}

}  // namespace

void OwnerInfoDialog::describeStatics(Application& app, Members& m) {
  Shared& s = shared(app);
  m.property("done", [&s] { return Value(s.done); });
  m.property("Done", [&s] { return Value(s.done); });
  m.property("infoDialogs", [&s] { return toValue(s.infoDialogs); });
  m.property("InfoDialogs", [&s] { return toValue(s.infoDialogs); });
}

void OwnerInfoDialog::onFirstActivated() {
  // Entries are added at first activation, so a dialog never activated is not reached by HideAll.
  // The loops over the list skip empty references.
  shared(app()).infoDialogs.push_back(Ref<OwnerInfoDialog>(this));
  defaultCanvasSize = object().localScale();
}

// Disabling one dialog hides every registered one and leaves taps refused.
void OwnerInfoDialog::onDisabled() { HideAll(); }

void OwnerInfoDialog::OnClick(Ref<Button> button) { HideShow(button); }

SceneObject* OwnerInfoDialog::dialogPanel() {
  SceneObject* panel = firstUiRect(object());
  if (!panel) log().error("Owner dialog without a panel: " + object().path());
  return panel;
}

void OwnerInfoDialog::shrinkBack(SceneObject& panel, bool closing, Ref<SceneObject> home) {
  TweenRunner& tweens = app().tweens();
  tweens.scale(*bgForScale, {0, 0, 0}, duration);
  Ref<SceneObject> panelRef(panel);
  tweens.moveLocal(panel, {0, 0, 0}, duration).onComplete([this, panelRef, closing, home] {
    // The home parent comes back before the scale is reset below, because a local scale counts
    // against the current parent.
    if (closing) object().setParent(home.get());
    if (SceneObject* parent = panelRef->parent()) parent->setLocalRotation(Quat::identity());
    isOpened = false;
    object().setLocalScale(defaultCanvasSize);
    if (closing) shared(app()).done = true;
  });
}

void OwnerInfoDialog::HideShow(Ref<Button> button) {
  if (!shared(app()).done) return;

  if (isOpened) {
    SceneObject* panel = dialogPanel();
    // Checked before the flag is lowered: without a panel no landing would raise it again.
    if (!panel) return;
    shared(app()).done = false;
    killMovement(panel);
    stopTrail();
    // The dialog hangs under the button that opened it while its panel goes back into it.
    Ref<SceneObject> home = object().parentRef();
    // The parent was read just above because from here on it is the button's node; shrinkBack
    // hands it back at the landing.
    object().setParent(lastClickPos.get());
    shrinkBack(*panel, true, home);
    return;
  }

  shared(app()).done = false;
  for (const Ref<OwnerInfoDialog>& other : shared(app()).infoDialogs) {
    if (other && other.get() != this) other->Hide();
  }
  // A missing panel is accepted here without a log line, since opening moves the whole node and
  // not the panel.
  killMovement(firstUiRect(object()));
  lastClickPos = button ? button->objectRef() : Ref<SceneObject>();
  object().setLocalPosition({0, 0, 0});
  if (trail) trail->StartTrail();
  const Vec3 mark = end->localPosition();
  // The mark's y is subtracted: with dialogMoveY at -4 and a mark at y 1.5 the node goes to y
  // -5.5.
  app().tweens().moveLocal(object(), {mark.x, dialogMoveY - mark.y, mark.z}, duration).onComplete([&shared = shared(app())] {
    shared.done = true;
  });
  app().tweens().scale(*bgForScale, scale, duration);
  // Set as soon as the movement starts; the lowered flag keeps a second tap from closing the
  // dialog before it arrives.
  isOpened = true;
}

void OwnerInfoDialog::killMovement(SceneObject* panel) {
  TweenRunner& tweens = app().tweens();
  tweens.killTweensOf(object());
  if (panel) tweens.killTweensOf(*panel);
  // Three separate kills, because these tweens were started singly and no sequence holds them
  // together.
  if (SceneObject* background = bgForScale.get()) tweens.killTweensOf(*background);
}

void OwnerInfoDialog::stopTrail() {
  if (trail) trail->StopTrail();
}

void OwnerInfoDialog::Hide() {
  shared(app()).done = false;
  stopTrail();
  // Runs whether or not the dialog is open; passing false means no change of parent and no release
  // of taps at the landing.
  if (SceneObject* panel = dialogPanel()) shrinkBack(*panel, false, nullptr);
}

void OwnerInfoDialog::HideAll() {
  shared(app()).done = false;
  for (const Ref<OwnerInfoDialog>& dialog : shared(app()).infoDialogs) {
    if (dialog) dialog->Hide();
  }
}

void OwnerInfoDialog::DialogOn() { shared(app()).done = true; }

void OwnerInfoDialog::DialogOff() { shared(app()).done = false; }

void OwnerInfoDialog::describe(Members& m) {
  m.field("bgForScale", bgForScale);
  m.field("end", end);
  m.field("scale", scale);
  m.field("duration", duration);
  m.field("trail", trail);
  m.field("dialogMoveY", dialogMoveY);
  m.field("isOpened", isOpened);
  m.field("lastClickPos", lastClickPos);
  m.field("defaultCanvasSize", defaultCanvasSize);
  m.operation("OnClick", this, &OwnerInfoDialog::OnClick);
  m.operation("Hide", this, &OwnerInfoDialog::Hide);
  m.operation("HideAll", this, &OwnerInfoDialog::HideAll);
  m.operation("DialogOn", this, &OwnerInfoDialog::DialogOn);
  m.operation("DialogOff", this, &OwnerInfoDialog::DialogOff);
}

}  // namespace ll
