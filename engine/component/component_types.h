#pragma once
// The component types an application knows by name, with their static members. The session
// runner and scene bindings look types up here; an instance is not needed for a static member.

#include <functional>
#include <map>
#include <string>

#include "engine/component/members.h"

namespace ll {

class ComponentTypes {
 public:
  struct Info {
    std::string name;
    std::function<void(Members&)> describeStatics;  // empty for a type without static members
  };

  template <class T>
  void add() {
    Info info{T::kTypeName, {}};
    if constexpr (requires(Members& m) { T::describeStatics(m); }) {
      info.describeStatics = [](Members& m) {
        m.beginStatic();
        T::describeStatics(m);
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
  std::map<std::string, Info> types_;
};

}  // namespace ll
