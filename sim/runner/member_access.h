#pragma once
// Reads members and finds nodes by the names a session uses: `Type.member.member`,
// `Type[object].member`, `TARGET:NAME`. Failures throw ResolveError with a reason that says what
// to write instead; the runner turns it into FILE:LINE and exit status 2.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/component/value.h"
#include "sim/session/session_script.h"

namespace ll::sim {

class ResolveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MemberAccess {
 public:
  explicit MemberAccess(Application& app) : app_(app) {}

  // The value of a member path, following references member by member.
  Value read(const MemberPath& path) const;
  // The node that a selector names. For taps and toggles the node must carry that control.
  enum class Control { Button, Toggle, Any };
  SceneObject& node(const Selector& selector, Control control) const;
  // The content of the follower of a printed item (whose arTarget tracks TARGET).
  SceneObject& followerContent(const std::string& target) const;
  bool isKnownTarget(const std::string& target) const;

  // Every member of every instance of `type` (all components when empty), one line each.
  std::vector<std::string> dump(const std::string& type) const;

 private:
  std::vector<Component*> instances(const std::string& type, const std::string* objectName) const;
  Value readFirst(const MemberPath& path) const;
  Value readOf(Object& object, const std::string& member, const std::string& pathSoFar) const;

  Application& app_;
};

}  // namespace ll::sim
