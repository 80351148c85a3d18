#include "engine/ui/binding.h"

#include <stdexcept>

#include "engine/component/members.h"

namespace ll {

void callOperation(Component& target, const std::string& operation, const Value& argument) {
  Members members;
  target.describe(members);
  const Member* op = members.findOperation(operation);
  if (!op) {
    throw std::invalid_argument(std::string(target.typeName()) + " has no operation '" + operation +
                                "'; check the binding's operation name");
  }
  op->call(argument);
}

void invokeBinding(const OperationBinding& binding, const Value& controlValue) {
  Component* target = binding.target.get();
  if (!target) throw MissingReferenceError("the bound component of '" + binding.operation + "' is gone");
  callOperation(*target, binding.operation, binding.passControlValue ? controlValue : binding.argument);
}

}  // namespace ll
