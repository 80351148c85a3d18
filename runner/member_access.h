#pragma once
// Reads members and finds nodes by the names a session uses: `Type.member.member`,
// `Type[object].member`, `TARGET:NAME`. Failures throw ResolveError with a reason that says what
// to write instead; the runner turns it into FILE:LINE and exit status 2.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/component/value.h"
#include "runner/scene_index.h"
#include "session/session_script.h"

namespace ll::sim {

class ResolveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keep one for many lookups: it indexes the scene's names on first use, and again only when the
// application's components change.
class MemberAccess {
 public:
  explicit MemberAccess(Application& app) : app_(app), index_(app) {}

  // The value of a member path, following references member by member.
  Value read(const MemberPath& path) const;
  // The node that a selector names. For taps and toggles the node must carry that control.
  enum class Control { Button, Toggle, Any };
  SceneObject& node(const Selector& selector, Control control) const;
  // The content of the follower of a printed item (whose arTarget tracks TARGET).
  SceneObject& followerContent(const std::string& target) const;
  bool isKnownTarget(const std::string& target) const;

  // The names a session can use, sorted: printed items (TARGET), and the members `Type.member`
  // can read on `type` (its static members, then those of its instances and of their objects).
  // Unknown types have none.
  std::vector<std::string> targetNames() const { return index_.targetNames(); }
  std::vector<std::string> memberNames(const std::string& type) const;
  // Every component type's name, sorted.
  std::vector<std::string> typeNames() const;
  // The names and tags of the nodes in TARGET's content that carry the control, sorted: what
  // `tap TARGET:NAME` (Button), `toggle` (Toggle) or either (Any) can name. Throws as followerContent.
  std::vector<std::string> controlNames(const std::string& target, Control control) const;
  // "unknown target 'T-9'" with the nearest known names.
  std::string unknownTarget(const std::string& target) const;

  // Every member of every instance of `type` (all components when empty), one line each.
  std::vector<std::string> dump(const std::string& type) const;

 private:
  std::vector<Component*> instances(const std::string& type, const std::string* objectName) const;
  Value readFirst(const MemberPath& path) const;
  // `known`: more names that a missing member's suggestions draw on (the type's statics).
  Value readOf(Object& object, const std::string& member, const std::string& pathSoFar,
               std::vector<std::string> known = {}) const;

  Application& app_;
  mutable SceneIndex index_;
};

}  // namespace ll::sim
