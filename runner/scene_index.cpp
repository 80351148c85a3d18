/*
 * Sorts an application's live components into lookup tables by type name, printed item and
 * control. Each lookup calls refresh() first, which returns at once while componentsVersion() is
 * unchanged and otherwise refills the tables in one walk. The references handed out point into
 * those tables, so they must not be kept across a change of components.
 */
#include "runner/scene_index.h"

#include "engine/tracking/tracked_target.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace ll::sim {

namespace {

const std::vector<Component*> kNone;

}  // namespace

void SceneIndex::refresh() {
  if (built_ && version_ == app_.componentsVersion()) return;
  byType_.clear();
  targets_.clear();
  followers_.clear();
  controls_.clear();
  members_.clear();
  std::unordered_map<const SceneObject*, std::size_t> controlOf;
  app_.forEachComponent([&](Component& c) {
    byType_[c.typeName()].push_back(&c);
    // kinds_ is not cleared with the other tables: the answers are kept per class, so the casts
    // run only for its first instance.
    auto [found, isNewKind] = kinds_.try_emplace(std::type_index(typeid(c)));
    Kind& kind = found->second;
    if (isNewKind) {
      kind.target = dynamic_cast<TrackedTarget*>(&c) != nullptr;
      kind.button = dynamic_cast<Button*>(&c) != nullptr;
      kind.toggle = dynamic_cast<Toggle*>(&c) != nullptr;
      Members members;
      c.describe(members);
      kind.follower = members.find("arTarget") && members.find("arContent");
    }
    if (kind.target) {
      auto& tracked = static_cast<TrackedTarget&>(c);
      // emplace leaves an existing entry alone, so the first of two items that share a name wins.
      targets_.emplace(tracked.targetName, &tracked);
    }
    if (kind.button || kind.toggle) {
      // Maps a node to an index, not a pointer, because push_back may move the entries. A button
      // and a toggle on one node share one entry.
      auto [at, isNew] = controlOf.try_emplace(&c.object(), controls_.size());
      if (isNew) controls_.push_back({&c.object(), nullptr, nullptr});
      Control& control = controls_[at->second];
      if (kind.button && !control.button) control.button = static_cast<Button*>(&c);
      if (kind.toggle && !control.toggle) control.toggle = static_cast<Toggle*>(&c);
    }
    if (kind.follower) {
      Members& members = members_[&c];
      c.describe(members);
      // A follower whose arTarget is not a TrackedTarget at this moment stays out of the table
      // until the next rebuild.
      if (auto* tracked = dynamic_cast<TrackedTarget*>(members.find("arTarget")->get().asObject())) {
        followers_[tracked->targetName].push_back(&c);
      }
    }
  });
  built_ = true;
  version_ = app_.componentsVersion();
}

const std::vector<Component*>& SceneIndex::ofType(const std::string& type) {
  refresh();
  auto it = byType_.find(std::string_view(type));
  return it == byType_.end() ? kNone : it->second;
}

TrackedTarget* SceneIndex::target(const std::string& name) {
  refresh();
  auto it = targets_.find(name);
  return it == targets_.end() ? nullptr : it->second;
}

const std::vector<Component*>& SceneIndex::followersOf(const std::string& name) {
  refresh();
  auto it = followers_.find(name);
  return it == followers_.end() ? kNone : it->second;
}

const std::vector<SceneIndex::Control>& SceneIndex::controls() {
  refresh();
  return controls_;
}

const Members& SceneIndex::membersOf(Component& component) {
  refresh();
  // Followers were described during the rebuild; other components are described on first request.
  auto [at, isNew] = members_.try_emplace(&component);
  if (isNew) component.describe(at->second);
  return at->second;
}

std::vector<std::string> SceneIndex::targetNames() {
  refresh();
  std::vector<std::string> names;
  for (const auto& entry : targets_) names.push_back(entry.first);
  return names;
}

}  // namespace ll::sim
