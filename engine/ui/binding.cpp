/*
 * Turns an operation name stored in a binding into a call: invokeBinding resolves the target and
 * picks the argument, callOperation looks the name up among the target's described members, and
 * both throw on failure.
 */
#include "engine/ui/binding.h"

#include <stdexcept>

#include "engine/component/members.h"

namespace ll {

void callOperation(Component& target, const std::string& operation, const Value& argument) {
  // The table is rebuilt from describe() for each call, so an operation can be called only if
  // describe() registers it under exactly this name.
  Members members;
  target.describe(members);
  const Member* op = members.findOperation(operation);
  if (!op) {
    throw std::invalid_argument(std::string(target.typeName()) + " has no operation '" + operation +
                                "'; check the binding's operation name");
  }
  op->call(argument);
}

void describeBindings(Members& members, std::vector<OperationBinding>& bindings) {
  members.custom(
      "bindings",
      [&bindings] {
        // Only the operation names are reported; targets and arguments are left out of the value.
        ValueList list;
        for (const auto& b : bindings) list.push_back(b.operation);
        return Value(std::move(list));
      },
      [&bindings](const RefRemap& map) {
        for (auto& b : bindings) {
          map.redirect(b.target);
          // An object argument (an area's own node) follows the copy too.
          if (auto* ref = std::get_if<Ref<Object>>(&b.argument.data)) map.redirect(*ref);
        }
      });
}

void invokeBinding(const OperationBinding& binding, const Value& controlValue) {
  Component* target = binding.target.get();
  if (!target) throw MissingReferenceError("the bound component of '" + binding.operation + "' is gone");
  callOperation(*target, binding.operation, binding.passControlValue ? controlValue : binding.argument);
}

}  // namespace ll
