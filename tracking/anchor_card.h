#pragma once
// Leaves a ghost of the card found last on the registry page in view: a copy of the card's content
// laid onto the page, moving with it, while the card's own UI (its first child) is hidden. The
// ghost and the cards it came from are the application's, shared by every instance: at most one
// ghost exists.

#include "engine/app/application.h"
#include "engine/component/component.h"
#include "tracking/smooth_ar.h"

namespace ll {

class AnchorCard : public Component {
  LL_COMPONENT(AnchorCard)

 public:
  struct Shared {
    Ref<SceneObject> ghost;
    Ref<SceneObject> origCard;
    Ref<SceneObject> origCardUI;
  };
  static Shared& shared(Application& app) { return app.context().get<Shared>(); }

  static bool IsGhostCardActive(Application& app) { return static_cast<bool>(shared(app).ghost); }

  // Makes the ghost of the card found last on the active page now (logged "Ghost created"), or,
  // on any failure, logs "Ghost create Error" and leaves no ghost.
  void CreateGhost();
  // Destroys the ghost, if there is one, and shows the card's UI again.
  void DestroyGhost();

  static void describeStatics(Application& app, Members& m);

  void onFirstActivated() override;

 private:
  void OnCardFound(Ref<SmoothAR> card);
  void OnCardLost(Ref<SmoothAR> card);
  // _CreateGhost: waits for a page, then 1 s more.
  TimedRoutine CreateGhostWhenPageShows();
  void makeGhost();
};

}  // namespace ll
