/*
 * Checks the Vec3 helpers for products, lengths, normalising, component-wise scaling and
 * interpolation, partly at compile time and partly at run time. Results that floats hold exactly
 * are compared with ==, while those that may pick up rounding go through nearlyEqual.
 */
#include "engine/math/vec3.h"

#include <gtest/gtest.h>

namespace ll {
namespace {

// The helpers are usable in constant expressions.
static_assert(cross(Vec3{1, 0, 0}, Vec3{0, 1, 0}) == Vec3{0, 0, 1});
static_assert(lerp(Vec3{}, Vec3{2, 4, 6}, 0.5f) == Vec3{1, 2, 3});

TEST(Vec3, CrossFollowsRightFromUpToForward) {
  // Right = up x forward, which is what lookRotation builds its frame from.
  EXPECT_EQ(cross(Vec3{0, 1, 0}, Vec3{0, 0, 1}), (Vec3{1, 0, 0}));
  EXPECT_EQ(cross(Vec3{0, 0, 1}, Vec3{1, 0, 0}), (Vec3{0, 1, 0}));
  EXPECT_EQ(cross(Vec3{0, 0, 1}, Vec3{0, 1, 0}), (Vec3{-1, 0, 0}));
}

TEST(Vec3, MeasuresLengthAndDistance) {
  EXPECT_FLOAT_EQ(length(Vec3{3, 4, 12}), 13.0f);
  // The points differ by (3, 4, 0), whose length is 5.
  EXPECT_FLOAT_EQ(distance(Vec3{1, 1, 1}, Vec3{4, 5, 1}), 5.0f);
  EXPECT_FLOAT_EQ(dot(Vec3{1, 2, 3}, Vec3{4, -5, 6}), 12.0f);
}

TEST(Vec3, NormalizesToUnitLengthButLeavesZeroAsZero) {
  EXPECT_TRUE(nearlyEqual(normalized(Vec3{0, 3, 4}), Vec3{0, 0.6f, 0.8f}));
  // Dividing by a zero length would give NaN, which equals nothing, so this passes only if zero is
  // handled apart.
  EXPECT_EQ(normalized(Vec3{}), Vec3{});
}

TEST(Vec3, DividesComponentWiseWithZeroDivisorsGivingZero) {
  EXPECT_EQ(divided(Vec3{6, 5, 8}, Vec3{3, 0, -2}), (Vec3{2, 0, -4}));
  EXPECT_EQ(scaled(Vec3{6, 5, 8}, Vec3{3, 0, -2}), (Vec3{18, 0, -16}));
}

TEST(Vec3, LerpClampsItsFactorAndLerpUnclampedDoesNot) {
  Vec3 a{0, 0, 0}, b{10, -10, 2};
  EXPECT_EQ(lerp(a, b, -1), a);
  EXPECT_EQ(lerp(a, b, 2), b);
  EXPECT_TRUE(nearlyEqual(lerp(a, b, 0.25f), Vec3{2.5f, -2.5f, 0.5f}));
  EXPECT_TRUE(nearlyEqual(lerpUnclamped(a, b, 2), Vec3{20, -20, 4}));
  EXPECT_TRUE(nearlyEqual(lerpUnclamped(a, b, -1), Vec3{-10, 10, -2}));
}

TEST(Vec3, NearlyEqualComparesEachComponentWithinTheTolerance) {
  // The default tolerance lies between this case and the next: a difference of 0.00005 passes and
  // one of 0.001 fails.
  EXPECT_TRUE(nearlyEqual(Vec3{1, 2, 3}, Vec3{1.00005f, 2, 2.99995f}));
  EXPECT_FALSE(nearlyEqual(Vec3{1, 2, 3}, Vec3{1, 2, 3.001f}));
  EXPECT_TRUE(nearlyEqual(Vec3{1, 2, 3}, Vec3{1, 2, 3.001f}, 0.01f));
  EXPECT_NE((Vec3{1, 2, 3}), (Vec3{1, 2, 3.00001f}));
}

}  // namespace
}  // namespace ll
