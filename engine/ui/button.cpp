/*
 * Sends a press first to the stored bindings, in list order, then to the onClick listeners.
 */
#include "engine/ui/button.h"

#include "engine/app/application.h"
#include "engine/ui/image.h"

namespace ll {

void Button::bind(Component& target, std::string operation, Value argument) {
  bindings.push_back({Ref<Component>(target), std::move(operation), std::move(argument), false});
}

bool Button::callsOperation(std::string_view operation) const {
  for (const auto& b : bindings) {
    if (b.operation == operation) return true;
  }
  return false;
}

void Button::press() {
  for (const auto& binding : bindings) {
    // Each binding has its own guard, so a missing target or operation in one does not keep the
    // later ones or onClick from running.
    app().guardedCall(*this, [&] { invokeBinding(binding, Value()); });
  }
  onClick.invoke();
}

void Button::describe(Members& m) {
  m.field("interactable", interactable);
  m.field("image", image);
  describeBindings(m, bindings);
}

}  // namespace ll
