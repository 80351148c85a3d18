#include "tracking/regs_tracker.h"

namespace ll {

void RegsTracker::resetStaticState() {
  RegFound.clear();
  RegLost.clear();
  isRegActive = false;
  activeReg = nullptr;
}

void RegsTracker::describeStatics(Members& m) {
  m.property("IsRegActive", [] { return Value(isRegActive); });
  m.property("isRegActive", [] { return Value(isRegActive); });
  m.property("ActiveReg", [] { return Value(activeReg); });
  m.property("activeReg", [] { return Value(activeReg); });
  m.property("RegFound", [] { return Value(static_cast<double>(RegFound.size())); });
  m.property("RegLost", [] { return Value(static_cast<double>(RegLost.size())); });
}

void RegsTracker::onFirstActivated() {
  for (const Ref<SmoothAR>& target : targets) {
    target->TargetFound.subscribe(this, [target] {
      RegFound.invoke(target);
      isRegActive = true;
      activeReg = target;
    });
    target->TargetLost.subscribe(this, [target] {
      RegLost.invoke(target);
      isRegActive = false;
      activeReg = nullptr;
    });
  }
}

void RegsTracker::describe(Members& m) { m.field("targets", targets); }

}  // namespace ll
