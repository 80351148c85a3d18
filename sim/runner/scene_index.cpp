/*
 * Builds three lookup tables in one walk over the application's components and answers queries
 * from them. Each lookup first calls refresh, which returns at once while the component version is
 * unchanged. A returned reference therefore holds only until a later lookup rebuilds the tables.
 */
#include "sim/runner/scene_index.h"

#include "engine/tracking/tracked_target.h"

namespace ll::sim {

namespace {

const std::vector<Component*> kNone;

}  // namespace

void SceneIndex::refresh() {
  if (built_ && version_ == app_.componentsVersion()) return;
  byType_.clear();
  targets_.clear();
  followers_.clear();
  app_.forEachComponent([&](Component& c) {
    const std::string type = c.typeName();
    byType_[type].push_back(&c);
    if (auto* tracked = dynamic_cast<TrackedTarget*>(&c)) targets_.emplace(tracked->targetName, tracked);
    // Whether a type has both follower members is settled by its first instance and kept across
    // rebuilds, so later instances of a type without them skip describe. A follower type is
    // described for each instance, because arTarget belongs to the component.
    auto [known, added] = followerType_.try_emplace(type, false);
    if (!added && !known->second) return;
    Members members;
    c.describe(members);
    const Member* targetMember = members.find("arTarget");
    if (added) known->second = targetMember && members.find("arContent");
    if (!known->second) return;
    if (auto* tracked = dynamic_cast<TrackedTarget*>(targetMember->get().asObject())) {
      followers_[tracked->targetName].push_back(&c);
    }
  });
  built_ = true;
  version_ = app_.componentsVersion();
}

const std::vector<Component*>& SceneIndex::ofType(const std::string& type) {
  refresh();
  auto it = byType_.find(type);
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

std::vector<std::string> SceneIndex::targetNames() {
  refresh();
  std::vector<std::string> names;
  for (const auto& entry : targets_) names.push_back(entry.first);
  return names;
}

}  // namespace ll::sim
