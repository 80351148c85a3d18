/*
 * Defines the easing curves as plain functions and finds them through a table, whose order must
 * match the enum because the enum value is the index.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace ll {

namespace {

float linear(float t) { return t; }
float inQuad(float t) { return t * t; }
float outQuad(float t) { return t * (2 - t); }  // evaluateEase (ease.h) computes it in place too
float inOutQuad(float t) {
  if (t < 0.5f) return 2 * t * t;
  // Mirrors the first half: t = 0.75 gives u = 0.5 and a result of 0.875, just as t = 0.25 gives
  // 0.125.
  const float u = -2 * t + 2;
  return 1 - u * u / 2;
}
float outCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}
float outBack(float t) {
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1;
  const float u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}
float inOutSine(float t) { return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2; }

// In the order of the enum.
constexpr std::array<EaseFunction, kEaseCount> kEases{linear, inQuad, outQuad, inOutQuad,
                                                      outCubic, outBack, inOutSine};
static_assert(static_cast<std::size_t>(Ease::InOutSine) + 1 == kEaseCount, "one table entry per ease");

}  // namespace

EaseFunction easeFunction(Ease ease) {
  const auto index = static_cast<std::size_t>(ease);
  // A value outside the enum gets the default ease.
  return index < kEases.size() ? kEases[index] : kEases[static_cast<std::size_t>(kDefaultEase)];
}

}  // namespace ll
