/*
 * Passes a change made through setIsOn to the bindings first, then to the onValueChanged
 * listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/app/application.h"

namespace ll {

void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  // Stored before the calls, so a handler that reads isOn() sees the new value and one that sets
  // the same value again returns at once.
  isOn_ = on;
  for (const auto& binding : bindings) {
    app().guardedCall(*this, [&] { invokeBinding(binding, Value(on)); });
  }
  onValueChanged.invoke(on);
}

void Toggle::bind(Component& target, std::string operation) {
  bindings.push_back({Ref<Component>(target), std::move(operation), Value(), true});
}

bool Toggle::callsOperation(std::string_view operation) const {
  for (const auto& b : bindings) {
    if (b.operation == operation) return true;
  }
  return false;
}

void Toggle::describe(Members& m) {
  m.property("isOn", [this] { return Value(isOn_); });
  m.field("interactable", interactable);
  describeBindings(m, bindings);
}

}  // namespace ll
