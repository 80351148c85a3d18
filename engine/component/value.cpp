/*
 * Turns a Value into text and tells whether it holds anything. Both follow the variant's active
 * alternative, and a reference is looked up afresh on each call, so the answer for one and the
 * same Value changes once its object is destroyed.
 */
#include "engine/component/value.h"

#include <cstdio>

#include "engine/core/log.h"

namespace ll {

namespace {

std::string number(double d) {
  char buffer[32];
  // Six significant digits: 0.25 stays 0.25, 1234567 becomes 1.23457e+06. The longest such text is
  // far below 32 bytes.
  std::snprintf(buffer, sizeof buffer, "%.6g", d);
  return buffer;
}

}  // namespace

bool Value::isNone() const {
  if (std::holds_alternative<std::monostate>(data)) return true;
  if (auto* ref = std::get_if<Ref<Object>>(&data)) return ref->isNone();
  return false;
}

Object* Value::asObject() const {
  auto* ref = std::get_if<Ref<Object>>(&data);
  return ref ? ref->get() : nullptr;
}

std::string Value::toString() const {
  struct Printer {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double d) const { return number(d); }
    std::string operator()(const std::string& s) const { return "\"" + escapeControl(s) + "\""; }
    std::string operator()(Vec3 v) const {
      return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
    }
    std::string operator()(Color c) const {
      return "(" + number(c.r) + ", " + number(c.g) + ", " + number(c.b) + ", " + number(c.a) + ")";
    }
    std::string operator()(const Ref<Object>& r) const {
      Object* o = r.get();
      // A destroyed object prints the same word as an empty Value.
      return o ? o->objectName() : "none";
    }
    std::string operator()(const ValueList& list) const {
      std::string out = "[";
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        // Recurses, so a nested list keeps its own brackets: [1, [2, 3]].
        out += list[i].toString();
      }
      return out + "]";
    }
  };
  return std::visit(Printer{}, data);
}

}  // namespace ll
