#pragma once
// An RGBA colour with float channels, nominally in [0, 1]. Defaults to opaque white, the colour
// that leaves whatever it tints unchanged.

#include "engine/math/vec3.h"

namespace ll {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

constexpr bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
constexpr bool operator!=(Color p, Color q) { return !(p == q); }

// Channel by channel, t clamped to [0, 1].
constexpr Color lerp(Color from, Color to, float t) {
  t = clamp01(t);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

constexpr bool nearlyEqual(Color p, Color q, float tolerance = 1e-4f) {
  auto near = [tolerance](float u, float v) { return (u > v ? u - v : v - u) <= tolerance; };
  return near(p.r, q.r) && near(p.g, q.g) && near(p.b, q.b) && near(p.a, q.a);
}

}  // namespace ll
