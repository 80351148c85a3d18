#pragma once
// A control's persistent call: an operation of a component, called by name, with a fixed argument
// or with the control's own value. This is how a scene wires a button to `BtnClick`.

#include <string>
#include <vector>

#include "engine/component/component.h"
#include "engine/component/value.h"

namespace ll {

struct OperationBinding {
  Ref<Component> target;
  std::string operation;
  Value argument;              // passed when passControlValue is false
  bool passControlValue = false;  // toggles: pass the new value instead
};

// For a control's describe(): the bindings as a member whose references follow a copy.
class Members;
void describeBindings(Members& members, std::vector<OperationBinding>& bindings);

// Calls `operation` on `target` by name with `argument`. Throws when the target is gone or has no
// such operation, with a message that says which.
void callOperation(Component& target, const std::string& operation, const Value& argument);

// Calls a binding (the guard of the caller catches what escapes).
void invokeBinding(const OperationBinding& binding, const Value& controlValue);

}  // namespace ll
