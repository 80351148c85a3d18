#pragma once
// A toggle: an on/off value; listeners hear only of a real change.

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/binding.h"

namespace ll {

class Toggle : public Component {
  LL_COMPONENT(Toggle)

 public:
  bool interactable = true;
  std::vector<OperationBinding> bindings;  // called with the new value when passControlValue
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the value; bindings and listeners run only when it changes.
  void setIsOn(bool on);
  // Sets the value without telling anyone.
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  // Binds an operation that receives the new value.
  void bind(Component& target, std::string operation);
  bool callsOperation(std::string_view operation) const;

  void describe(Members& m) override;

 private:
  bool isOn_ = false;
};

}  // namespace ll
