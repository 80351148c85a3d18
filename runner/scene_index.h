#pragma once
// The components of a running application by the names a session uses: component types, printed
// items (TARGET, a TrackedTarget's name) and the followers that place content on a printed item.
// Built on the first lookup and again only when the application's components change, so that a
// command resolves its names without walking every component.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/app/application.h"
#include "engine/component/members.h"

namespace ll {
class Button;
class Toggle;
class TrackedTarget;
}

namespace ll::sim {

class SceneIndex {
 public:
  explicit SceneIndex(const Application& app) : app_(app) {}

  // The live components whose type is named `type`, in creation order; empty when there is none.
  const std::vector<Component*>& ofType(const std::string& type);
  // The printed item named `name` (the first made, if two share it); null when there is none.
  TrackedTarget* target(const std::string& name);
  // The components with an `arTarget` and an `arContent` whose arTarget tracks `name`, in creation
  // order. Their arTarget is read when the components change, as scenes set it when they are built.
  const std::vector<Component*>& followersOf(const std::string& name);
  // Every printed item's name, sorted: for suggestions and listings.
  std::vector<std::string> targetNames();

  // A node that carries a button or a toggle (the first of each, as getComponent finds them).
  struct Control {
    SceneObject* node = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
  };
  // Every node with a control, in the order its first control was made.
  const std::vector<Control>& controls();

  // A live component's members, described once per build of the index: a component lists the
  // same members for as long as it lives (their values are read when asked).
  const Members& membersOf(Component& component);

 private:
  void refresh();

  const Application& app_;
  bool built_ = false;
  std::uint64_t version_ = 0;  // the application's componentsVersion() when last built
  // Keyed by the types' own names, which live as long as the program.
  std::unordered_map<std::string_view, std::vector<Component*>> byType_;
  std::map<std::string, TrackedTarget*> targets_;
  std::unordered_map<std::string, std::vector<Component*>> followers_;
  std::vector<Control> controls_;
  std::unordered_map<const Component*, Members> members_;
  // What each class of component is, found out once per class.
  struct Kind {
    bool target = false;
    bool button = false;
    bool toggle = false;
    bool follower = false;  // has both an arTarget and an arContent
  };
  std::unordered_map<std::type_index, Kind> kinds_;
};

}  // namespace ll::sim
