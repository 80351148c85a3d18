/*
 * Turns the found and lost events of the separate page followers into one state per application,
 * which other code can poll or subscribe to. Subscribing happens once, at first activation, so
 * `targets` must be filled by then.
 */
#include "tracking/regs_tracker.h"

namespace ll {

void RegsTracker::describeStatics(Application& app, Members& m) {
  Shared& s = shared(app);
  m.property("IsRegActive", [&s] { return Value(s.isRegActive); });
  m.property("isRegActive", [&s] { return Value(s.isRegActive); });
  m.property("ActiveReg", [&s] { return Value(s.activeReg); });
  m.property("activeReg", [&s] { return Value(s.activeReg); });
  m.property("RegFound", [&s] { return Value(static_cast<double>(s.regFound.size())); });
  m.property("RegLost", [&s] { return Value(static_cast<double>(s.regLost.size())); });
}

void RegsTracker::onFirstActivated() {
  Shared& s = shared(app());
  for (const Ref<SmoothAR>& target : targets) {
    // `target` is captured by value because the loop variable is a reference, while `s` refers to
    // the state held in the application's context.
    target->TargetFound.subscribe(this, [&s, target] {
      s.regFound.invoke(target);
      s.isRegActive = true;
      s.activeReg = target;
    });
    target->TargetLost.subscribe(this, [&s, target] {
      s.regLost.invoke(target);
      s.isRegActive = false;
      s.activeReg = nullptr;
    });
  }
}

void RegsTracker::describe(Members& m) { m.field("targets", targets); }

}  // namespace ll
