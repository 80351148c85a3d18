#pragma once
// User input waiting for the next frame: taps on buttons, toggle changes and key presses.

#include <functional>
#include <string>

#include "engine/core/ref.h"

namespace ll {

class SceneObject;

namespace keys {
constexpr int kEscape = 27;  // the back key
}

struct InputAction {
  enum class Kind { Tap, Toggle, Key };
  Kind kind = Kind::Tap;
  Ref<SceneObject> node;  // Tap, Toggle: the node carrying the button or toggle
  bool value = false;     // Toggle: the value to set
  int key = 0;            // Key: the key code
  // Called instead of the control when the input did nothing (node inactive, not interactable,
  // gone), with the reason.
  std::function<void(const std::string&)> ignored;
};

}  // namespace ll
