#include "runner/expected_value.h"

#include <cmath>

namespace ll::sim {

namespace {
constexpr double kTolerance = 1e-4;

bool near(double a, double b) { return std::fabs(a - b) <= kTolerance; }
}  // namespace

bool matchesExpected(const Value& actual, const ExpectedValue& expected, const std::string& localized) {
  using Kind = ExpectedValue::Kind;
  const double* n = expected.numbers;
  switch (expected.kind) {
    case Kind::Bool: return actual.asBool() && *actual.asBool() == expected.boolean;
    case Kind::Number: return actual.asNumber() && near(*actual.asNumber(), n[0]);
    case Kind::None: return actual.isNone();
    case Kind::Text: return actual.asText() && *actual.asText() == expected.text;
    case Kind::Vector3: {
      const Vec3* v = actual.asVec3();
      return v && near(v->x, n[0]) && near(v->y, n[1]) && near(v->z, n[2]);
    }
    case Kind::Color: {
      const Color* c = actual.asColor();
      return c && near(c->r, n[0]) && near(c->g, n[1]) && near(c->b, n[2]) && near(c->a, n[3]);
    }
    case Kind::Name: {
      if (Object* o = actual.asObject()) return o->objectName() == expected.text;
      return actual.asText() && *actual.asText() == expected.text;  // an unquoted text reads the same
    }
    case Kind::LocKey:
    case Kind::LocMember: return actual.asText() && *actual.asText() == localized;
  }
  return false;
}

}  // namespace ll::sim
