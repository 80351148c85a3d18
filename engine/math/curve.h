#pragma once
// A keyframed function of time (seconds) to a value: straight lines between keys, flat before the
// first key and after the last.

#include <vector>

namespace ll {

struct CurveKey {
  float time;
  float value;
};

class Curve {
 public:
  // No keys: evaluates to 0.
  Curve() = default;
  // Keys are sorted by time; keys at the same time keep their order, which makes a step.
  // Throws std::invalid_argument for a key time that is not a finite number.
  explicit Curve(std::vector<CurveKey> keys);

  static Curve constant(float value);
  static Curve linear(float t0, float v0, float t1, float v1);

  float evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace ll
