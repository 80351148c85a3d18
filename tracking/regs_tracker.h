#pragma once
// Which registry page is in view. Static, like the card tracker's state. The found and lost lists
// are called before the flags change, so their handlers still see the previous page state.

#include <vector>

#include "engine/component/component.h"
#include "engine/core/event.h"
#include "tracking/smooth_ar.h"

namespace ll {

class RegsTracker : public Component {
  LL_COMPONENT(RegsTracker)

 public:
  std::vector<Ref<SmoothAR>> targets;  // the followers of every registry page

  // Public callback lists: subscribers append themselves directly.
  static inline Event<Ref<SmoothAR>> RegFound;
  static inline Event<Ref<SmoothAR>> RegLost;

  static bool IsRegActive() { return isRegActive; }
  static Ref<SmoothAR> ActiveReg() { return activeReg; }

  static void resetStaticState();
  static void describeStatics(Members& m);

  void onFirstActivated() override;
  void describe(Members& m) override;

 private:
  static inline bool isRegActive = false;
  static inline Ref<SmoothAR> activeReg;
};

}  // namespace ll
