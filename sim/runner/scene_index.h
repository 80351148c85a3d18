#pragma once
// The components of a running application by the names a session uses: component types, printed
// items (TARGET, a TrackedTarget's name) and the followers that place content on a printed item.
// Built on the first lookup and again only when the application's components change, so that a
// command resolves its names without walking every component.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/application.h"

namespace ll {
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

 private:
  void refresh();

  const Application& app_;
  bool built_ = false;
  std::uint64_t version_ = 0;  // the application's componentsVersion() when last built
  std::unordered_map<std::string, std::vector<Component*>> byType_;
  std::map<std::string, TrackedTarget*> targets_;
  std::unordered_map<std::string, std::vector<Component*>> followers_;
  // Per component type: whether it has both follower members (asked once per type).
  std::unordered_map<std::string, bool> followerType_;
};

}  // namespace ll::sim
