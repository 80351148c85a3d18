#include "engine/math/curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace ll {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // A NaN time would break the ordering the sort and the search rely on, and an infinite one
  // leaves no line to draw to its neighbour.
  for (const CurveKey& key : keys_) {
    if (!std::isfinite(key.time)) throw std::invalid_argument("curve key time is not a finite number");
  }
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::constant(float value) { return Curve({{0, value}}); }

Curve Curve::linear(float t0, float v0, float t1, float v1) { return Curve({{t0, v0}, {t1, v1}}); }

float Curve::evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (std::isnan(time) || time < keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; the one before it is at or before `time`, so the span is not empty.
  // At a step (two keys at one time) the later key's value holds from that time on.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& key) { return t < key.time; });
  auto prev = next - 1;
  float f = (time - prev->time) / (next->time - prev->time);
  return prev->value + (next->value - prev->value) * f;
}

}  // namespace ll
