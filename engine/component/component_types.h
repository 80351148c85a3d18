#pragma once
// The component types an application knows by name, with their static members (what the type
// keeps in the application's context). The session runner and scene bindings look types up here;
// an instance is not needed for a static member.

#include <functional>
#include <map>
#include <string>

#include "engine/component/members.h"

namespace ll {

class Application;

class ComponentTypes {
 public:
  explicit ComponentTypes(Application& app) : app_(app) {}

  struct Info {
    std::string name;
    std::function<void(Members&)> describeStatics;  // empty for a type without static members; of this application
  };

  template <class T>
  void add() {
    Info info{T::kTypeName, {}};
    if constexpr (requires(Application& a, Members& m) { T::describeStatics(a, m); }) {
      info.describeStatics = [&app = app_](Members& m) {
        m.beginStatic();
        T::describeStatics(app, m);
        m.endStatic();
      };
    }
    types_[info.name] = std::move(info);
  }
  const Info* find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Info>& all() const { return types_; }

 private:
  Application& app_;
  std::map<std::string, Info> types_;
};

}  // namespace ll
