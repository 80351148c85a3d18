#pragma once
// A member's value as the outside sees it: what `expect` compares, `dump` prints and an operation
// called by name receives.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace ll {

struct Value;
using ValueList = std::vector<Value>;

struct Value {
  using Data = std::variant<std::monostate, bool, double, std::string, Vec3, Color, Ref<Object>, ValueList>;
  Data data;

  Value() = default;
  Value(std::monostate) {}
  Value(bool b) : data(b) {}
  Value(int i) : data(static_cast<double>(i)) {}
  Value(unsigned i) : data(static_cast<double>(i)) {}
  Value(long i) : data(static_cast<double>(i)) {}
  Value(unsigned long i) : data(static_cast<double>(i)) {}
  Value(float f) : data(static_cast<double>(f)) {}
  Value(double d) : data(d) {}
  Value(const char* s) : data(std::string(s)) {}
  Value(std::string s) : data(std::move(s)) {}
  Value(const std::optional<std::string>& s) {
    if (s) data = *s;
  }
  Value(Vec3 v) : data(v) {}
  Value(Color c) : data(c) {}
  template <class T>
  Value(const Ref<T>& r) : data(Ref<Object>(r)) {}
  Value(ValueList list) : data(std::move(list)) {}

  // None: no value, or a reference whose object is gone.
  bool isNone() const;
  const bool* asBool() const { return std::get_if<bool>(&data); }
  const double* asNumber() const { return std::get_if<double>(&data); }
  const std::string* asText() const { return std::get_if<std::string>(&data); }
  const Vec3* asVec3() const { return std::get_if<Vec3>(&data); }
  const Color* asColor() const { return std::get_if<Color>(&data); }
  Object* asObject() const;
  const ValueList* asList() const { return std::get_if<ValueList>(&data); }

  // For messages and dumps: true, 0.25, "text", (1, 2, 3), an object's name, none, [a, b].
  std::string toString() const;
};

}  // namespace ll
