/*
 * Turns the live scene into names a session line can aim at, and tries each name before handing it
 * out. A scan gathers the target names, the content of each, the member selectors and then the
 * buttons and toggles of the whole tree. selectorFor() builds its candidates from where the node
 * hangs now and passes each through the session parser and MemberAccess, keeping the first that
 * leads back to the same node. Call refresh() before reading the lists: nodes sit behind a Ref
 * that is tested for null, but the member selectors are keyed by plain address and hold only as of
 * the last scan.
 */
#include "tests/soak/scene_catalogue.h"

#include <map>

#include "engine/tracking/tracked_target.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "runner/member_access.h"
#include "session/session_script.h"

namespace ll::soak {

namespace {

bool needsQuotes(const std::string& text) {
  // Written bare, an empty text would leave no word on the line at all.
  if (text.empty()) return true;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == '"' || c == '\\') return true;
  }
  return false;
}

// The path of `node` below `ancestor` ("UI/Areas/Coins1").
std::string pathBelow(const SceneObject& node, const SceneObject& ancestor) {
  std::string path = node.name();
  // The climb stops short of `ancestor`, so its name is not in the path; if it were not above the
  // node, the path would start at the root.
  for (const SceneObject* p = node.parent(); p && p != &ancestor; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

}  // namespace

std::string quoted(const std::string& text) { return sim::quotedSessionWord(text); }

std::string sessionWord(const std::string& text) { return needsQuotes(text) ? quoted(text) : text; }

void SceneCatalogue::refresh() {
  // Objects that change parent without being created or destroyed keep their node; only their
  // selector changes, and that is worked out when one is written.
  if (scanned_ && app_.registry().liveCount() == scannedLiveCount_) return;
  scan();
}

void SceneCatalogue::scan() {
  scanned_ = true;
  scannedLiveCount_ = app_.registry().liveCount();
  targets_.clear();
  for (TrackedTarget* t : app_.findComponents<TrackedTarget>()) targets_.push_back(t->targetName);

  sim::MemberAccess access(app_);
  contents_.clear();
  // Walks the names gathered just above, so targets_ has to be filled first.
  for (const std::string& target : targets_) {
    try {
      contents_.emplace_back(target, Ref<SceneObject>(access.followerContent(target)));
    } catch (const sim::ResolveError&) {
      // An item without content of its own (the Level 3 requirement): nothing to tap in it.
    }
  }
  scanMemberSelectors();
  controls_.clear();
  // The lambda is handed itself as `self`, since it cannot call itself by name. A node with both a
  // Button and a Toggle gets two entries, one for each kind.
  auto visit = [&](auto& self, SceneObject& node) -> void {
    if (node.getComponent<Button>()) controls_.push_back({Ref<SceneObject>(node), false});
    if (node.getComponent<Toggle>()) controls_.push_back({Ref<SceneObject>(node), true});
    for (SceneObject* child : node.children()) self(self, *child);
  };
  for (SceneObject* root : app_.roots()) visit(visit, *root);
}

bool SceneCatalogue::resolvesTo(const std::string& selectorText, const SceneObject& node, bool toggle) const {
  try {
    // Selector T-03:Coins1 for a toggle becomes the line "toggle T-03:Coins1 on". The line is
    // parsed and its selector looked up, but it is not run.
    std::optional<sim::SessionLine> line =
        sim::parseSessionLine("catalogue", 1, (toggle ? "toggle " : "tap ") + selectorText + (toggle ? " on" : ""));
    if (!line) return false;
    const sim::Selector& selector =
        toggle ? std::get<sim::ToggleCmd>(line->command).selector : std::get<sim::TapCmd>(line->command).selector;
    sim::MemberAccess access(app_);
    return &access.node(selector, toggle ? sim::MemberAccess::Control::Toggle : sim::MemberAccess::Control::Button) ==
           &node;
  } catch (const std::exception&) {
    return false;
  }
}

void SceneCatalogue::scanMemberSelectors() {
  // `Type.field` when the type has one instance, else `Type[object].field` when the object's name
  // tells the instances apart; the first field found for a node is kept.
  memberSelectors_.clear();
  std::map<std::string, int> instances;
  std::map<std::string, int> instancesOnName;
  // Counting takes a pass of its own, as whether a name is unique is known only after the last
  // component. Two components of one type on objects A and B become Type[A] and Type[B]; if both
  // objects are called A, neither gets a selector.
  app_.forEachComponent([&](Component& c) {
    ++instances[c.typeName()];
    ++instancesOnName[std::string(c.typeName()) + "[" + c.object().name() + "]"];
  });
  app_.forEachComponent([&](Component& c) {
    const std::string type = c.typeName();
    const std::string qualified = type + "[" + c.object().name() + "]";
    const bool unique = instances[type] == 1;
    if (!unique && instancesOnName[qualified] != 1) return;
    Members members;
    c.describe(members);
    for (const Member& m : members.list()) {
      if (m.kind == Member::Kind::Operation || !m.get || m.isStatic) continue;
      Object* object = nullptr;
      try {
        object = m.get().asObject();
      } catch (const std::exception&) {
        // A member that throws when read is passed over, so the rest of the component is still
        // scanned.
        continue;
      }
      const SceneObject* referred = dynamic_cast<SceneObject*>(object);
      // A member that refers to a component stands for the object carrying it. A null reference
      // fails both casts and adds nothing.
      if (auto* component = dynamic_cast<Component*>(object)) referred = &component->object();
      if (referred) memberSelectors_.emplace(referred, (unique ? type : qualified) + "." + m.name);
    }
  });
}

// Asks for the node's ancestry at the time of the call, so a node moved into another item's
// content since the scan is credited to the new item.
std::string SceneCatalogue::targetOf(const SceneObject& node) const {
  for (const auto& [target, content] : contents_) {
    if (const SceneObject* c = content.get(); c && node.isDescendantOf(*c)) return target;
  }
  return {};
}

std::optional<std::string> SceneCatalogue::selectorFor(const Control& control) const {
  const SceneObject* node = control.node.get();
  if (!node) return std::nullopt;
  std::vector<std::string> candidates;
  if (const std::string target = targetOf(*node); !target.empty()) {
    const SceneObject* content = nullptr;
    for (const auto& [name, c] : contents_) {
      if (name == target) content = c.get();
    }
    // As a session author writes it (by tag or name) when that finds this node, else by path.
    if (!node->tag().empty()) candidates.push_back(target + ":" + node->tag());
    candidates.push_back(target + ":" + node->name());
    candidates.push_back(target + ":" + pathBelow(*node, *content));
  } else if (auto it = memberSelectors_.find(node); it != memberSelectors_.end()) {
    candidates.push_back(it->second);
  }
  // Order decides which name is written. If two nodes below T-03 are called Coins1, T-03:Coins1
  // may find the other one; the address test then fails and the path, such as
  // T-03:UI/Areas/Coins1, is tried.
  for (const std::string& candidate : candidates) {
    const std::string word = sessionWord(candidate);
    if (resolvesTo(word, *node, control.toggle)) return word;
  }
  return std::nullopt;
}

std::vector<std::string> SceneCatalogue::unreachable() const {
  std::vector<std::string> out;
  for (const Control& control : controls_) {
    // Controls destroyed since the scan are left out rather than reported as out of reach.
    if (const SceneObject* node = control.node.get(); node && !selectorFor(control)) {
      out.push_back(std::string(control.toggle ? "toggle " : "button ") + node->path());
    }
  }
  return out;
}

}  // namespace ll::soak
