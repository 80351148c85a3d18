/*
 * Pins down the conventions of the quaternion functions: the left-handed frame, the order of
 * products and of Euler angles, the angle ranges, and the handling of zero or unnormalized input.
 * Results are mostly compared as rotations or as rotated vectors, because a quaternion and its
 * negative turn vectors alike. Interpolation and lookRotation are checked against simple turns
 * made with angleAxis.
 */
#include "engine/math/quat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ll {
namespace {

constexpr Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// Flips all four components, which gives the same rotation with the opposite sign.
Quat negated(Quat q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Difference of two angles in degrees, the short way round the circle.
float circularDifference(float a, float b) {
  // Angles of 359.9 and 0.1 differ by 359.8 here, and the next line makes that 0.2.
  float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

TEST(Quat, RotatesVectorsInTheLeftHandedFrame) {
  // The last case passes an axis that is not of unit length, so angleAxis has to normalize it. A
  // 120 degree turn about the diagonal moves each axis onto the next, right onto up.
  struct Case {
    Quat rotation;
    Vec3 in, out;
  };
  // A positive turn about Y takes forward to the right; about X it pitches forward down.
  for (Case c : {Case{angleAxis(90, kUp), kForward, kRight}, Case{angleAxis(90, kUp), kRight, -kForward},
                 Case{angleAxis(90, kRight), kForward, -kUp}, Case{angleAxis(90, kForward), kRight, kUp},
                 Case{angleAxis(180, kUp), Vec3{1, 2, 3}, Vec3{-1, 2, -3}},
                 Case{angleAxis(120, Vec3{1, 1, 1}), kRight, kUp}}) {
    EXPECT_TRUE(nearlyEqual(c.rotation * c.in, c.out))
        << "got (" << (c.rotation * c.in).x << ", " << (c.rotation * c.in).y << ", "
        << (c.rotation * c.in).z << ")";
  }
}

TEST(Quat, ProductRotatesByTheRightHandFactorFirst) {
  Quat a = angleAxis(90, kUp), b = angleAxis(90, kRight);
  Vec3 v{0.3f, -0.2f, 1};
  EXPECT_TRUE(nearlyEqual((a * b) * v, a * (b * v)));
  // Without this check the test would also pass for turns whose order doesn't matter.
  EXPECT_FALSE(nearlyEqual((a * b) * v, (b * a) * v));
}

TEST(Quat, InverseUndoesTheRotationEvenWhenNotUnitLength) {
  Quat q = fromEuler(30, 70, -20);
  Vec3 v{1, 2, 3};
  EXPECT_TRUE(nearlyEqual(inverse(q) * (q * v), v));
  // With length 2, negating x, y and z alone would give a product with w = 4; the inverse must
  // also divide by the squared length.
  Quat twice{2 * q.x, 2 * q.y, 2 * q.z, 2 * q.w};
  Quat product = twice * inverse(twice);
  EXPECT_NEAR(product.w, 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(product.x) + std::abs(product.y) + std::abs(product.z), 0.0f, 1e-5f);
  // Zero has no inverse; identity is returned instead of a division by zero.
  EXPECT_TRUE(sameRotation(inverse(Quat{0, 0, 0, 0}), Quat::identity()));
}

TEST(Quat, NormalizedGivesUnitLengthAndIdentityForZero) {
  // The length is 5, so y becomes 3 / 5 = 0.6.
  Quat q = normalized(Quat{0, 3, 0, 4});
  EXPECT_FLOAT_EQ(dot(q, q), 1.0f);
  EXPECT_FLOAT_EQ(q.y, 0.6f);
  Quat zero = normalized(Quat{0, 0, 0, 0});
  EXPECT_EQ(zero.w, 1.0f);
  EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

TEST(Quat, FromEulerTurnsAboutZThenXThenY) {
  // The rightmost factor acts first, so this product turns about X and then about Y. The swapped
  // product below is a different rotation.
  EXPECT_TRUE(sameRotation(fromEuler(90, 90, 0), angleAxis(90, kUp) * angleAxis(90, kRight)));
  EXPECT_FALSE(sameRotation(fromEuler(90, 90, 0), angleAxis(90, kRight) * angleAxis(90, kUp)));
  EXPECT_TRUE(sameRotation(fromEuler(Vec3{10, 20, 30}),
                           angleAxis(20, kUp) * angleAxis(10, kRight) * angleAxis(30, kForward)));
}

TEST(Quat, ToEulerReadsBackTheAnglesOfFromEuler) {
  // X within 90 of 0, so each triple is the one toEuler picks; at X = ±90 Z reads 0.
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 0, 0}, Vec3{0, 45, 0}, Vec3{0, 0, 60}, Vec3{10, 20, 30},
                 Vec3{80, 200, 300}, Vec3{330, 10, 350}, Vec3{45, 270, 135}, Vec3{89.9f, 30, 40},
                 Vec3{90, 90, 0}, Vec3{270, 45, 0}}) {
    Vec3 back = toEuler(fromEuler(e));
    // Compared round the circle, since an angle of 0 may come back as slightly less than 360.
    EXPECT_LT(circularDifference(back.x, e.x), 1e-3f) << e.x << " " << e.y << " " << e.z;
    EXPECT_LT(circularDifference(back.y, e.y), 1e-3f) << e.x << " " << e.y << " " << e.z;
    EXPECT_LT(circularDifference(back.z, e.z), 1e-3f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Quat, ToEulerGivesTheSameRotationForAnyAnglesEachIn0To360) {
  // These angles need not come back as they were: 180 about X is the same rotation as 180 about Y
  // and 180 about Z together. So the rotations are compared, and the angles only for their range.
  for (Vec3 e : {Vec3{180, 0, 0}, Vec3{120, 40, -70}, Vec3{-90, 10, 25}, Vec3{400, -30, 720},
                 Vec3{89.999f, 10, 50}}) {
    Quat q = fromEuler(e);
    Vec3 back = toEuler(q);
    EXPECT_TRUE(sameRotation(fromEuler(back), q)) << e.x << " " << e.y << " " << e.z;
    for (float angle : {back.x, back.y, back.z}) {
      EXPECT_GE(angle, 0.0f);
      // 360 itself is excluded, so a tiny negative angle must not be rounded up to it.
      EXPECT_LT(angle, 360.0f);
    }
  }
}

TEST(Quat, YAngleReadsATurnAboutYIn0To360) {
  struct Case {
    float turn, reads;
  };
  for (Case c :
       {Case{0, 0}, Case{90, 90}, Case{-90, 270}, Case{180, 180}, Case{360, 0}, Case{-0.5f, 359.5f}}) {
    // A plain difference, not a circular one: a full turn has to read as 0, and a result just
    // under 360 would fail.
    EXPECT_NEAR(yAngle(angleAxis(c.turn, kUp)), c.reads, 1e-3f) << "turn " << c.turn;
  }
}

TEST(Quat, AngleBetweenIsTheShortTurnAndIgnoresSign) {
  EXPECT_NEAR(angleBetween(Quat::identity(), angleAxis(30, kRight)), 30.0f, 1e-3f);
  // 270 degrees one way is 90 the other way, and the shorter turn is reported.
  EXPECT_NEAR(angleBetween(Quat::identity(), angleAxis(270, kUp)), 90.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(angleAxis(10, kUp), angleAxis(-10, kUp)), 20.0f, 1e-3f);
  // Small angles keep their precision.
  EXPECT_NEAR(angleBetween(Quat::identity(), angleAxis(0.005f, kUp)), 0.005f, 1e-4f);
  Quat q = fromEuler(10, 20, 30);
  EXPECT_TRUE(sameRotation(q, negated(q)));
  // A tenth of a degree already counts as a different rotation, which bounds the default tolerance
  // of sameRotation.
  EXPECT_FALSE(sameRotation(q, angleAxis(0.1f, kUp) * q));
}

TEST(Quat, NlerpBlendsComponentWiseThenNormalizes) {
  Quat a = Quat::identity(), b = angleAxis(90, kUp);
  EXPECT_TRUE(sameRotation(nlerp(a, b, 0), a));
  EXPECT_TRUE(sameRotation(nlerp(a, b, 1), b));
  EXPECT_TRUE(sameRotation(nlerp(a, b, 0.5f), angleAxis(45, kUp)));
  // t is clamped to 0..1: 3 gives the end and -1 the start, with no extrapolation.
  EXPECT_TRUE(sameRotation(nlerp(a, b, 3), b));
  EXPECT_TRUE(sameRotation(nlerp(a, b, -1), a));
  Quat mid = nlerp(a, b, 0.5f);
  EXPECT_FLOAT_EQ(dot(mid, mid), 1.0f);
}

TEST(Quat, NlerpGoesTheShortWayWhenTheSignsAreOpposite) {
  // The negated end is the same 90 degree turn but has a negative dot product with the identity,
  // so it must be flipped before blending.
  Quat a = Quat::identity(), b = negated(angleAxis(90, kUp));
  EXPECT_TRUE(sameRotation(nlerp(a, b, 0.5f), angleAxis(45, kUp)));
  // Without flipping b, halfway between q and -q is zero.
  Quat q = fromEuler(20, 50, 10);
  EXPECT_TRUE(sameRotation(nlerp(q, negated(q), 0.5f), q));
}

TEST(Quat, SlerpTurnsAtConstantSpeedTheShortWay) {
  Quat a = Quat::identity();
  struct Case {
    Quat to;
    float t, expectedDegrees;
  };
  // At t = 0.25 of a 120 degree turn, nlerp would give about 26; slerp must give 30.
  for (Case c : {Case{angleAxis(120, kUp), 0.5f, 60}, Case{angleAxis(120, kUp), 0.25f, 30},
                 Case{angleAxis(270, kUp), 0.5f, -45}, Case{negated(angleAxis(160, kUp)), 0.5f, 80},
                 Case{angleAxis(120, kUp), 2, 120}, Case{angleAxis(0.01f, kUp), 0.5f, 0.005f}}) {
    EXPECT_TRUE(sameRotation(slerp(a, c.to, c.t), angleAxis(c.expectedDegrees, kUp), 1e-3f))
        << "t " << c.t << " expected " << c.expectedDegrees;
  }
  // Halfway the two methods agree by symmetry, here for a turn that is not about a single main
  // axis.
  Quat from = fromEuler(10, 0, 0), to = fromEuler(10, 90, 0);
  EXPECT_TRUE(sameRotation(slerp(from, to, 0.5f), nlerp(from, to, 0.5f)));
}

TEST(Quat, LookRotationPointsForwardWithUpAsCloseAsPossible) {
  EXPECT_NEAR(yAngle(lookRotation(kRight)), 90.0f, 1e-3f);
  EXPECT_NEAR(yAngle(lookRotation(-kRight)), 270.0f, 1e-3f);
  // Looking equally down and forward is a pitch of 45, positive because a positive turn about X
  // lowers forward.
  EXPECT_TRUE(sameRotation(lookRotation(Vec3{0, -1, 1}), fromEuler(45, 0, 0)));
  EXPECT_TRUE(sameRotation(lookRotation(-kForward), angleAxis(180, kUp)));
  // A sideways up rolls the rotation.
  EXPECT_TRUE(nearlyEqual(lookRotation(kForward, kRight) * kUp, kRight));
  // The last direction is almost straight down, but its small horizontal part still decides which
  // way is level.
  for (Vec3 forward : {Vec3{1, 2, 3}, Vec3{-4, 0.5f, -1}, Vec3{0, -3, -0.001f}}) {
    Quat q = lookRotation(forward);
    EXPECT_TRUE(nearlyEqual(q * kForward, normalized(forward)));
    EXPECT_NEAR(dot(q * kRight, kUp), 0.0f, 1e-5f);  // level: no roll
    // A level right axis alone would also allow an upside-down result; this rules it out.
    EXPECT_GT(dot(q * kUp, kUp), 0.0f);
  }
}

TEST(Quat, LookRotationStillRotatesForAZeroForwardOrOneAlongUp) {
  EXPECT_TRUE(sameRotation(lookRotation(Vec3{}), Quat::identity()));
  // With forward along up, their cross product is zero or nearly so and gives no right axis.
  // Another one has to be chosen, and the result must still be a unit rotation that points forward
  // exactly.
  for (Vec3 forward : {kUp, -kUp, Vec3{0, 2, 0.00001f}}) {
    Quat q = lookRotation(forward);
    EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    EXPECT_TRUE(nearlyEqual(q * kForward, normalized(forward)));
    EXPECT_NEAR(dot(q * kUp, normalized(forward)), 0.0f, 1e-5f);
  }
  // The same clash with an up passed by the caller: the substitute axis must work for a forward
  // along X too, not just for the default up.
  EXPECT_TRUE(nearlyEqual(lookRotation(kRight, kRight) * kForward, kRight));
}

}  // namespace
}  // namespace ll
