#pragma once
// One coin owner's dialog in the guided levels. A tap on the owner's button opens it (every other
// owner dialog closes); a tap on the open one closes it by way of its button. All owner dialogs
// of an application share one list and one ready flag: taps count only while the flag is up, so
// one dialog animates at a time, and the level controllers can hide them all and block or release
// taps.

#include <vector>

#include "engine/app/application.h"
#include "engine/component/component.h"
#include "engine/ui/button.h"
#include "trails/trail_local_owners.h"

namespace ll {

class OwnerInfoDialog : public Component {
  LL_COMPONENT(OwnerInfoDialog)

 public:
  Ref<SceneObject> bgForScale;
  Ref<SceneObject> end;
  Vec3 scale{1.9f, 1.9f, 1};
  float duration = 1;
  Ref<TrailLocalOwners> trail;
  float dialogMoveY = -4;

  bool isOpened = false;
  Ref<SceneObject> lastClickPos;
  Vec3 defaultCanvasSize;

  // HideShow(button), at once.
  void OnClick(Ref<Button> button);
  // Closes this dialog without moving it to its button; leaves taps refused.
  void Hide();
  // Refuses taps and hides every owner dialog.
  void HideAll();
  void DialogOn();
  void DialogOff();

  struct Shared {
    std::vector<Ref<OwnerInfoDialog>> infoDialogs;
    bool done = true;
  };
  static Shared& shared(Application& app) { return app.context().get<Shared>(); }
  static bool Done(Application& app) { return shared(app).done; }
  static const std::vector<Ref<OwnerInfoDialog>>& InfoDialogs(Application& app) { return shared(app).infoDialogs; }
  static void describeStatics(Application& app, Members& m);

  void onFirstActivated() override;
  void onDisabled() override;
  void describe(Members& m) override;

 private:
  void HideShow(Ref<Button> button);
  // The dialog panel: the first UI rectangle node of the subtree, this node first; nullptr (and a
  // log line) when the subtree has none.
  SceneObject* dialogPanel();
  // The panel's way back to its origin while the background shrinks, closing the dialog when it
  // lands. After a close by way of the button (`closing`) the dialog goes back under `home` and
  // taps are released; after a hide they stay refused.
  void shrinkBack(SceneObject& panel, bool closing, Ref<SceneObject> home);
  void stopTrail();
  // A tap takes the dialog's movement over: the tweens an earlier hide left running would land
  // later, over the new movement, and mark the dialog closed while it stands open.
  void killMovement(SceneObject* panel);
};

}  // namespace ll
