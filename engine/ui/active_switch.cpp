/*
 * Turns nodes on or off by relative path, through one shared lookup that throws before any state
 * changes.
 */
#include "engine/ui/active_switch.h"

#include <stdexcept>

#include "engine/scene/scene_object.h"

namespace ll {

void ActiveSwitch::Show(std::string path) { node(path).setActive(true); }

void ActiveSwitch::Hide(std::string path) { node(path).setActive(false); }

SceneObject& ActiveSwitch::node(const std::string& path) {
  SceneObject* found = object().find(path);
  // A miss comes back as null and must not reach the dereference below.
  if (!found) throw std::invalid_argument("no node '" + path + "' below '" + object().path() + "'");
  return *found;
}

}  // namespace ll
