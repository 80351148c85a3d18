#include "runner/member_access.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "session/nearest_names.h"

namespace ll::sim {

namespace {

std::string joinNames(const std::vector<Component*>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size() && i < 6; ++i) {
    if (i) out += ", ";
    out += list[i]->object().name();
  }
  if (list.size() > 6) out += ", ...";
  return out;
}

bool isWithin(const SceneObject& node, const SceneObject& root) {
  for (const SceneObject* at = &node; at; at = at->parent()) {
    if (at == &root) return true;
  }
  return false;
}

// The first node of root's subtree, depth first and root first, that `matches` accepts.
template <class Match>
SceneObject* firstInTreeOrder(SceneObject& root, Match&& matches) {
  if (matches(root)) return &root;
  for (SceneObject* child : root.children()) {
    if (SceneObject* found = firstInTreeOrder(*child, matches)) return found;
  }
  return nullptr;
}

const Member* findIn(const Members& members, const std::string& name) {
  const Member* m = members.find(name);
  return m && m->kind != Member::Kind::Operation ? m : nullptr;
}

void addReadable(const Members& members, std::vector<std::string>& names) {
  for (const Member& m : members.list()) {
    if (m.kind != Member::Kind::Operation) names.push_back(m.name);
  }
}

// Whether a node carries the control a selector asks for.
bool carries(SceneObject& o, MemberAccess::Control control) {
  auto* button = o.getComponent<Button>();
  auto* toggle = o.getComponent<Toggle>();
  switch (control) {
    case MemberAccess::Control::Button: return button != nullptr;
    case MemberAccess::Control::Toggle: return toggle != nullptr;
    case MemberAccess::Control::Any: return button || toggle;
  }
  return false;
}

}  // namespace

std::vector<Component*> MemberAccess::instances(const std::string& type, const std::string* objectName) const {
  std::vector<Component*> out;
  for (Component* c : index_.ofType(type)) {
    if (!objectName || c->object().name() == *objectName) out.push_back(c);
  }
  return out;
}

Value MemberAccess::readOf(Object& object, const std::string& member, const std::string& pathSoFar,
                           std::vector<std::string> known) const {
  SceneObject* node = dynamic_cast<SceneObject*>(&object);
  if (auto* component = dynamic_cast<Component*>(&object)) {
    const Members& members = index_.membersOf(*component);
    if (const Member* m = findIn(members, member)) return m->get();
    addReadable(members, known);
    node = &component->object();
  }
  if (node) {
    Members members;
    node->describe(members);
    if (const Member* m = findIn(members, member)) return m->get();
    addReadable(members, known);
  }
  throw ResolveError("'" + cutForMessage(pathSoFar) + "' has no member '" + cutForMessage(member) + "'" +
                     didYouMean(member, known));
}

Value MemberAccess::readFirst(const MemberPath& path) const {
  const ComponentTypes::Info* info = app_.types().find(path.type);
  if (!info) throw ResolveError("unknown type '" + path.type + "'" + didYouMean(path.type, typeNames()));
  const std::string& first = path.members.front();
  std::vector<std::string> statics;
  if (info->describeStatics && !path.object) {
    Members members;
    info->describeStatics(members);
    if (const Member* m = findIn(members, first)) return m->get();
    addReadable(members, statics);
  }
  std::vector<Component*> found = instances(path.type, path.object ? &*path.object : nullptr);
  if (found.empty()) {
    throw ResolveError(path.object ? "no " + path.type + " on an object named '" + *path.object + "'"
                                   : "no " + path.type + " in the scene");
  }
  if (found.size() > 1) {
    throw ResolveError(path.type + " is ambiguous: " + std::to_string(found.size()) + " instances (on " +
                       joinNames(found) + "); name one as " + path.type + "[object]." + first);
  }
  return readOf(*found.front(), first, path.type + (path.object ? "[" + *path.object + "]" : ""), std::move(statics));
}

Value MemberAccess::read(const MemberPath& path) const {
  Value value = readFirst(path);
  std::string soFar = path.type + (path.object ? "[" + *path.object + "]" : "") + "." + path.members.front();
  for (std::size_t i = 1; i < path.members.size(); ++i) {
    Object* object = value.asObject();
    if (!object) {
      if (value.isNone()) throw ResolveError("'" + soFar + "' is none; it has no '" + path.members[i] + "'");
      throw ResolveError("'" + soFar + "' is " + value.toString() + ", not an object; it has no '" +
                         path.members[i] + "'");
    }
    value = readOf(*object, path.members[i], soFar);
    soFar += "." + path.members[i];
  }
  return value;
}

bool MemberAccess::isKnownTarget(const std::string& target) const { return index_.target(target) != nullptr; }

std::string MemberAccess::unknownTarget(const std::string& target) const {
  return "unknown target '" + cutForMessage(target) + "'" + didYouMean(target, targetNames());
}

std::vector<std::string> MemberAccess::typeNames() const {
  std::vector<std::string> names;
  for (const auto& entry : app_.types().all()) names.push_back(entry.first);
  return names;
}

std::vector<std::string> MemberAccess::controlNames(const std::string& target, Control control) const {
  std::set<std::string> names;
  auto visit = [&](auto& self, SceneObject& o) -> void {
    if (carries(o, control)) {
      if (!o.tag().empty()) names.insert(o.tag());
      if (!o.name().empty()) names.insert(o.name());
    }
    for (SceneObject* child : o.children()) self(self, *child);
  };
  visit(visit, followerContent(target));
  return {names.begin(), names.end()};
}

std::vector<std::string> MemberAccess::memberNames(const std::string& type) const {
  const ComponentTypes::Info* info = app_.types().find(type);
  if (!info) return {};
  std::vector<std::string> names;
  if (info->describeStatics) {
    Members statics;
    info->describeStatics(statics);
    addReadable(statics, names);
  }
  for (Component* c : index_.ofType(type)) {
    addReadable(index_.membersOf(*c), names);
    Members node;
    c->object().describe(node);
    addReadable(node, names);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

SceneObject& MemberAccess::followerContent(const std::string& target) const {
  // A follower is any component with an `arTarget` that tracks TARGET and an `arContent`; the
  // first made whose content is set places it.
  SceneObject* content = nullptr;
  for (Component* c : index_.followersOf(target)) {
    content = dynamic_cast<SceneObject*>(index_.membersOf(*c).find("arContent")->get().asObject());
    if (content) break;
  }
  if (!content) {
    throw ResolveError(isKnownTarget(target) ? "'" + target + "' has no follower with content"
                                             : unknownTarget(target));
  }
  return *content;
}

SceneObject& MemberAccess::node(const Selector& selector, Control control) const {
  if (auto* inTarget = std::get_if<Selector::InTarget>(&selector.what)) {
    SceneObject& content = followerContent(inTarget->target);
    const std::string& name = inTarget->name;
    SceneObject* match = nullptr;
    if (name.find('/') != std::string::npos) {
      // A path below the content ("Distributor/Message") names one node exactly.
      match = content.find(name);
      if (!match) throw ResolveError("no node at '" + name + "' in the content of '" + inTarget->target + "'");
      return *match;
    }
    auto named = [&](const SceneObject& o) { return o.tag() == name || o.name() == name; };
    auto fits = [&](const SceneIndex::Control& c) {
      switch (control) {
        case Control::Button: return c.button && (named(*c.node) || c.button->callsOperation(name));
        case Control::Toggle: return c.toggle && (named(*c.node) || c.toggle->callsOperation(name));
        case Control::Any:
          return (c.button && c.button->callsOperation(name)) || (c.toggle && c.toggle->callsOperation(name));
      }
      return false;
    };
    // The controls come from the index; the content is walked in tree order only where a plain
    // name may match (Any) or to choose between several controls.
    std::unordered_set<const SceneObject*> hits;
    for (const SceneIndex::Control& c : index_.controls()) {
      if (fits(c) && isWithin(*c.node, content)) {
        hits.insert(c.node);
        match = c.node;
      }
    }
    if (control == Control::Any || hits.size() > 1) {
      const bool byName = control == Control::Any;
      match = firstInTreeOrder(content, [&](SceneObject& o) { return (byName && named(o)) || hits.count(&o) != 0; });
    }
    if (!match) {
      const char* what = control == Control::Button ? "button" : control == Control::Toggle ? "toggle" : "node";
      throw ResolveError("no " + std::string(what) + " named or tagged '" + name + "' in the content of '" +
                         inTarget->target + "'" + didYouMean(name, controlNames(inTarget->target, control)));
    }
    return *match;
  }
  const auto& path = std::get<MemberPath>(selector.what);
  Value value = read(path);
  Object* object = value.asObject();
  if (!object) throw ResolveError("'" + path.text + "' does not refer to a node (it is " + value.toString() + ")");
  if (auto* node = dynamic_cast<SceneObject*>(object)) return *node;
  return dynamic_cast<Component&>(*object).object();
}

std::vector<std::string> MemberAccess::dump(const std::string& type) const {
  std::vector<std::string> lines;
  if (!type.empty() && !app_.types().find(type)) {
    throw ResolveError("unknown type '" + type + "'" + didYouMean(type, typeNames()));
  }
  for (const auto& [name, info] : app_.types().all()) {
    if ((!type.empty() && name != type) || !info.describeStatics) continue;
    Members statics;
    info.describeStatics(statics);
    for (const Member& m : statics.list()) {
      if (m.get) lines.push_back(name + "." + m.name + " = " + m.get().toString());
    }
  }
  app_.forEachComponent([&](Component& c) {
    if (!type.empty() && c.typeName() != type) return;
    Members members;
    c.describe(members);
    std::string prefix = std::string(c.typeName()) + "[" + c.object().name() + "].";
    lines.push_back(prefix + "active = " + Value(c.object().activeInHierarchy()).toString());
    for (const Member& m : members.list()) {
      if (m.get) lines.push_back(prefix + m.name + " = " + m.get().toString());
    }
  });
  return lines;
}

}  // namespace ll::sim
