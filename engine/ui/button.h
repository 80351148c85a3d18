#pragma once
// A button: when pressed (and interactable) it calls its persistent bindings, then the listeners
// that code subscribed to onClick.

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/binding.h"

namespace ll {

class Image;

class Button : public Component {
  LL_COMPONENT(Button)

 public:
  bool interactable = true;
  Ref<Image> image;
  std::vector<OperationBinding> bindings;
  Event<> onClick;

  // Binds an operation of `target` called with `argument` (none by default).
  void bind(Component& target, std::string operation, Value argument = {});
  // Whether a binding calls an operation of this name (a session selector may name a button so).
  bool callsOperation(std::string_view operation) const;
  // The press itself; input delivery checks activity and interactable before calling it.
  void press();

  void describe(Members& m) override;
};

}  // namespace ll
