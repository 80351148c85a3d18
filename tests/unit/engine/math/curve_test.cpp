/*
 * Checks Curve, which turns a list of time and value keys into a function of time. Keys are sorted
 * on construction, evaluation interpolates linearly between neighbours, and times outside the keys
 * take the nearest end value.
 */
#include "engine/math/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace ll {
namespace {

TEST(Curve, WithNoKeysEvaluatesToZero) {
  Curve empty;
  EXPECT_EQ(empty.evaluate(-1), 0.0f);
  EXPECT_EQ(empty.evaluate(0), 0.0f);
  EXPECT_EQ(empty.evaluate(5), 0.0f);
}

TEST(Curve, SortsItsKeysByTime) {
  Curve curve({{2, 20}, {0, 0}, {1, 5}});
  ASSERT_EQ(curve.keys().size(), 3u);
  EXPECT_EQ(curve.keys()[0].time, 0.0f);
  EXPECT_EQ(curve.keys()[1].time, 1.0f);
  EXPECT_EQ(curve.keys()[2].time, 2.0f);
}

TEST(Curve, InterpolatesBetweenKeysAndHoldsTheEndValuesOutside) {
  // Given out of order on purpose: evaluation must not depend on the order of construction.
  Curve curve({{3, 10}, {1, 2}, {2, 6}});
  struct Case {
    float time;
    float value;
  };
  // Worked values: 1.5 lies halfway from 2 to 6 and gives 4; 2.25 is a quarter of the way from 6
  // to 10 and gives 7.
  for (Case c : {Case{-5, 2}, Case{1, 2}, Case{1.5f, 4}, Case{2, 6}, Case{2.25f, 7}, Case{3, 10},
                 Case{100, 10}}) {
    EXPECT_FLOAT_EQ(curve.evaluate(c.time), c.value) << "at t=" << c.time;
  }
}

TEST(Curve, MakesConstantAndLinearCurves) {
  EXPECT_EQ(Curve::constant(0.7f).evaluate(-3), 0.7f);
  EXPECT_EQ(Curve::constant(0.7f).evaluate(42), 0.7f);
  // The arguments are time, value, time, value: from 1 at time 0 to 5 at time 2, so time 0.5 gives
  // 1 + 0.25 * 4 = 2.
  Curve ramp = Curve::linear(0, 1, 2, 5);
  EXPECT_FLOAT_EQ(ramp.evaluate(0.5f), 2.0f);
  EXPECT_FLOAT_EQ(ramp.evaluate(3), 5.0f);
}

TEST(Curve, TwoKeysAtOneTimeMakeAStepWhoseLaterValueHoldsFromThatTime) {
  // Sorting has to keep the two keys at time 1 in the order given, or the step would change its
  // shape.
  Curve step({{0, 0}, {1, 0}, {1, 8}, {2, 8}});
  EXPECT_FLOAT_EQ(step.evaluate(0.999f), 0.0f);
  EXPECT_FLOAT_EQ(step.evaluate(1), 8.0f);
  EXPECT_FLOAT_EQ(step.evaluate(1.5f), 8.0f);
}

TEST(Curve, RefusesAKeyTimeThatIsNotFinite) {
  // NaN compares false with every number, so it has no place in a sorted list.
  EXPECT_THROW(Curve({{0, 0}, {std::nanf(""), 1}}), std::invalid_argument);
  EXPECT_THROW(Curve({{std::numeric_limits<float>::infinity(), 1}}), std::invalid_argument);
}

}  // namespace
}  // namespace ll
