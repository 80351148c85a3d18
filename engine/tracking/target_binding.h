#pragma once
// The scene's tracked targets bound by name to a kit's items, and one frame of their tracking state
// raised, the same way for every kit. The targets are found once (a dynamic_cast over every
// component and a look-up per target) and kept while the application's components stay the same
// and the kit's items do (`itemsVersion`); a target renamed since is looked up again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ll {

class Application;
class TrackedTarget;

class TargetBinding {
 public:
  // The kit's item of that name, by its index; none when the kit has no such item.
  using ItemOf = std::function<std::optional<std::size_t>(const std::string& name)>;
  // Whether the camera sees item `index` this frame; when it does, the kit puts `target` where the
  // item is (or leaves it where it stands).
  using Place = std::function<bool(std::size_t index, TrackedTarget& target)>;

  // Finds the targets again at the next frame (the kit started on a new scene).
  void reset() { app_ = nullptr; }

  // For every target the kit may track this frame (trackableThisFrame): placed and marked seen or
  // not; then target-lost for each target lost and target-found for each found.
  void raise(Application& app, std::uint64_t itemsVersion, const ItemOf& itemOf, const Place& place);

 private:
  struct Bound {
    TrackedTarget* target;
    std::string name;  // the name the item was looked up by
    std::optional<std::size_t> item;
  };
  void refresh(const Application& app, std::uint64_t itemsVersion, const ItemOf& itemOf);

  std::vector<Bound> bound_;
  const Application* app_ = nullptr;
  std::uint64_t componentsVersion_ = 0;
  std::uint64_t itemsVersion_ = 0;
};

}  // namespace ll
