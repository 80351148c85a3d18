#pragma once
// Which registry page is in view, kept in the application's context like the card tracker's state. The found and lost lists
// are called before the flags change, so their handlers still see the previous page state.

#include <vector>

#include "engine/app/application.h"
#include "engine/component/component.h"
#include "engine/core/event.h"
#include "tracking/smooth_ar.h"

namespace ll {

class RegsTracker : public Component {
  LL_COMPONENT(RegsTracker)

 public:
  std::vector<Ref<SmoothAR>> targets;  // the followers of every registry page

  struct Shared {
    // Public callback lists: subscribers append themselves directly.
    Event<Ref<SmoothAR>> regFound;
    Event<Ref<SmoothAR>> regLost;
    bool isRegActive = false;
    Ref<SmoothAR> activeReg;
  };
  static Shared& shared(Application& app) { return app.context().get<Shared>(); }

  static Event<Ref<SmoothAR>>& RegFound(Application& app) { return shared(app).regFound; }
  static Event<Ref<SmoothAR>>& RegLost(Application& app) { return shared(app).regLost; }
  static bool IsRegActive(Application& app) { return shared(app).isRegActive; }
  static Ref<SmoothAR> ActiveReg(Application& app) { return shared(app).activeReg; }

  static void describeStatics(Application& app, Members& m);

  void onFirstActivated() override;
  void describe(Members& m) override;
};

}  // namespace ll
