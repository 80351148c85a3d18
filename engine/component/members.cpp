/*
 * Finds described members by name and converts a Value to an operation's argument type, throwing
 * on a mismatch before the operation itself runs.
 */
#include "engine/component/members.h"

#include <cmath>
#include <stdexcept>

namespace ll {

// The result points into list_, so adding a member can invalidate it.
const Member* Members::find(std::string_view name) const {
  for (const Member& m : list_) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// Skips fields and properties, so one with the same name cannot hide the operation.
const Member* Members::findOperation(std::string_view name) const {
  for (const Member& m : list_) {
    if (m.kind == Member::Kind::Operation && m.name == name) return &m;
  }
  return nullptr;
}

template <>
bool fromValue<bool>(const Value& v) {
  if (auto* b = v.asBool()) return *b;
  throw std::invalid_argument("argument must be true or false, got " + v.toString());
}

template <>
double fromValue<double>(const Value& v) {
  if (auto* d = v.asNumber()) return *d;
  throw std::invalid_argument("argument must be a number, got " + v.toString());
}

template <>
float fromValue<float>(const Value& v) {
  return static_cast<float>(fromValue<double>(v));
}

template <>
int fromValue<int>(const Value& v) {
  double d = fromValue<double>(v);
  // 3.0 passes as 3; 2.5 throws, as does NaN, which never equals its floor.
  if (d != std::floor(d)) throw std::invalid_argument("argument must be a whole number, got " + v.toString());
  return static_cast<int>(d);
}

template <>
std::string fromValue<std::string>(const Value& v) {
  if (auto* s = v.asText()) return *s;
  if (v.isNone()) return {};
  throw std::invalid_argument("argument must be a text, got " + v.toString());
}

}  // namespace ll
