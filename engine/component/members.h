#pragma once
// The members a component (or scene object) shows by name: its fields, read-only properties and
// operations. One list serves scene bindings (buttons and animation events call operations by
// name), the copy of objects (reference fields are redirected) and the session runner's checks.
//
// A component fills the list in describe(); names are the behaviour's own (`isFirstInit`,
// `CurrentQRCode`, `BtnClick`).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/component/value.h"
#include "engine/math/curve.h"

namespace ll {

// Redirects references that point inside a copied subtree to the copies.
class RefRemap {
 public:
  void add(const Object& original, Object& copy) { map_[key(original.id())] = &copy; }
  // The copy of `original`, or nullptr when it was not copied.
  Object* find(const Object* original) const {
    if (!original) return nullptr;
    auto it = map_.find(key(original->id()));
    return it == map_.end() ? nullptr : it->second;
  }
  template <class T>
  void redirect(Ref<T>& ref) const {
    if (Object* copy = find(ref.get())) ref = Ref<T>(static_cast<T*>(copy));
  }

 private:
  static std::uint64_t key(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
  std::unordered_map<std::uint64_t, Object*> map_;
};

enum class ArgKind { None, Bool, Int, Float, Text, Object };

struct Member {
  enum class Kind { Field, Property, Operation };
  std::string name;
  Kind kind = Kind::Field;
  std::function<Value()> get;                   // fields and properties
  std::function<void(const RefRemap&)> remap;   // reference fields
  std::function<void(const Value&)> call;       // operations
  ArgKind argument = ArgKind::None;             // operations
  bool isStatic = false;
};

// Conversions used by field(): extend with an overload of toValue for a new field type.
inline Value toValue(bool v) { return v; }
inline Value toValue(int v) { return v; }
inline Value toValue(float v) { return v; }
inline Value toValue(double v) { return v; }
inline Value toValue(const std::string& v) { return v; }
inline Value toValue(const std::optional<std::string>& v) { return v; }
inline Value toValue(Vec3 v) { return v; }
inline Value toValue(Quat q) { return toEuler(q); }
inline Value toValue(Color c) { return c; }
inline Value toValue(const Curve& c) { return "curve of " + std::to_string(c.keys().size()) + " keys"; }
template <class T>
Value toValue(const Ref<T>& r) {
  return r;
}
template <class T>
Value toValue(const std::vector<T>& list) {
  ValueList out;
  out.reserve(list.size());
  for (const T& item : list) out.push_back(toValue(item));
  return out;
}
template <class T>
Value toValue(const std::shared_ptr<T>& p) {
  return p ? toValue(*p) : Value();
}

// Conversion of an operation's argument.
template <class A>
A fromValue(const Value& v);

class Members {
 public:
  template <class T>
  void field(std::string name, T& value) {
    Member m{std::move(name), Member::Kind::Field, [&value] { return toValue(value); }, {}, {}, {}, static_};
    if constexpr (IsRef<T>::value) m.remap = [&value](const RefRemap& map) { map.redirect(value); };
    if constexpr (IsRefList<T>::value) {
      m.remap = [&value](const RefRemap& map) {
        for (auto& r : value) map.redirect(r);
      };
    }
    list_.push_back(std::move(m));
  }
  // A member of a type field() does not know: its value for reading, and how to redirect the
  // references it holds when its component is copied.
  void custom(std::string name, std::function<Value()> get, std::function<void(const RefRemap&)> remap) {
    list_.push_back({std::move(name), Member::Kind::Field, std::move(get), std::move(remap), {}, {}, static_});
  }
  void property(std::string name, std::function<Value()> get) {
    list_.push_back({std::move(name), Member::Kind::Property, std::move(get), {}, {}, {}, static_});
  }
  template <class C>
  void operation(std::string name, C* self, void (C::*fn)()) {
    list_.push_back({std::move(name), Member::Kind::Operation, {}, {},
                     [self, fn](const Value&) { (self->*fn)(); }, ArgKind::None, false});
  }
  template <class C, class A>
  void operation(std::string name, C* self, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    list_.push_back({std::move(name), Member::Kind::Operation, {}, {},
                     [self, fn](const Value& v) { (self->*fn)(fromValue<Arg>(v)); }, argKind<Arg>(), false});
  }

  // Members added inside a static section belong to the type, not to an instance.
  void beginStatic() { static_ = true; }
  void endStatic() { static_ = false; }

  const std::vector<Member>& list() const { return list_; }
  const Member* find(std::string_view name) const;
  const Member* findOperation(std::string_view name) const;

 private:
  template <class T>
  struct IsRef : std::false_type {};
  template <class T>
  struct IsRef<Ref<T>> : std::true_type {};
  template <class T>
  struct IsRefList : std::false_type {};
  template <class T>
  struct IsRefList<std::vector<Ref<T>>> : std::true_type {};

  template <class A>
  static ArgKind argKind() {
    if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<A>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<A>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::Text;
    else return ArgKind::Object;
  }

  std::vector<Member> list_;
  bool static_ = false;
};

// Argument conversions; a Value of the wrong kind throws std::invalid_argument.
template <>
bool fromValue<bool>(const Value& v);
template <>
int fromValue<int>(const Value& v);
template <>
float fromValue<float>(const Value& v);
template <>
double fromValue<double>(const Value& v);
template <>
std::string fromValue<std::string>(const Value& v);

template <class A>
A fromValue(const Value& v) {
  // References: Ref<T> from an object value of type T.
  using Target = std::remove_pointer_t<decltype(std::declval<A>().get())>;
  Object* o = v.asObject();
  if (v.isNone()) return A();
  auto* typed = dynamic_cast<Target*>(o);
  if (!typed) throw std::invalid_argument("argument is not an object of the expected type");
  return A(typed);
}

}  // namespace ll
