#include "engine/math/quat.h"

#include <cmath>
#include <numbers>

namespace ll {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Row-major rotation matrix of a quaternion, in double: the Euler read-back divides small
// entries near the poles and float would lose the angles there.
struct Matrix3 {
  double m[3][3];
};

Matrix3 toMatrix(Quat q) {
  double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  double x = q.x / n, y = q.y / n, z = q.z / n, w = q.w / n;
  return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// Degrees in [0, 360). A value that rounds up to 360 in float reads 0; -0 reads 0.
float wrapDegrees(double radians) {
  double d = std::fmod(radians * kRadToDeg, 360.0);
  if (d < 0) d += 360.0;
  float f = static_cast<float>(d);
  return (f >= 360.0f || f == 0.0f) ? 0.0f : f;
}

}  // namespace

Vec3 operator*(Quat q, Vec3 v) {
  // v + w t + u x t with t = 2 u x v: the sandwich product q v q* without building it.
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = 2.0f * cross(u, v);
  return v + q.w * t + cross(u, t);
}

Quat inverse(Quat q) {
  float n2 = dot(q, q);
  if (n2 == 0) return Quat::identity();
  return {-q.x / n2, -q.y / n2, -q.z / n2, q.w / n2};
}

Quat normalized(Quat q) {
  float n = std::sqrt(dot(q, q));
  if (n == 0) return Quat::identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat angleAxis(float degrees, Vec3 axis) {
  Vec3 a = normalized(axis);
  double half = degrees * kDegToRad * 0.5;
  float s = static_cast<float>(std::sin(half));
  return {a.x * s, a.y * s, a.z * s, static_cast<float>(std::cos(half))};
}

Quat fromEuler(Vec3 degrees) { return fromEuler(degrees.x, degrees.y, degrees.z); }

Quat fromEuler(float x, float y, float z) {
  return angleAxis(y, {0, 1, 0}) * angleAxis(x, {1, 0, 0}) * angleAxis(z, {0, 0, 1});
}

Vec3 toEuler(Quat q) {
  if (dot(q, q) == 0) return {};
  // R = Ry(y) Rx(x) Rz(z): row 1 is (cos x sin z, cos x cos z, -sin x), column 2 is
  // (sin y cos x, -sin x, cos y cos x).
  const auto& m = toMatrix(q).m;
  double cosX = std::hypot(m[1][0], m[1][1]);
  double x = std::atan2(-m[1][2], cosX);
  if (cosX < 1e-6) {
    // At the pole only y - z (or y + z) is determined: put all of it in y.
    return {wrapDegrees(x), wrapDegrees(std::atan2(-m[2][0], m[0][0])), 0.0f};
  }
  double y = std::atan2(m[0][2], m[2][2]);
  // z from what Ry(y) and Rx(x) leave over (Rz = Rx^T Ry^T R) rather than from row 1 alone, so that
  // an error in y near the pole is made up for instead of added to.
  double sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y);
  double cosZ = cy * m[0][0] - sy * m[2][0];
  double sinZ = cx * m[1][0] + sx * (sy * m[0][0] + cy * m[2][0]);
  return {wrapDegrees(x), wrapDegrees(y), wrapDegrees(std::atan2(sinZ, cosZ))};
}

float yAngle(Quat q) { return toEuler(q).y; }

float angleBetween(Quat a, Quat b) {
  // The relative rotation conj(a) b, whose angle is 2 atan2(|v|, |w|). Unlike acos of the dot
  // product this keeps its precision for small angles, and it needs no unit inputs.
  double ax = a.x, ay = a.y, az = a.z, aw = a.w, bx = b.x, by = b.y, bz = b.z, bw = b.w;
  double w = aw * bw + ax * bx + ay * by + az * bz;
  double vx = aw * bx - bw * ax - (ay * bz - az * by);
  double vy = aw * by - bw * ay - (az * bx - ax * bz);
  double vz = aw * bz - bw * az - (ax * by - ay * bx);
  double v = std::sqrt(vx * vx + vy * vy + vz * vz);
  return static_cast<float>(2.0 * std::atan2(v, std::abs(w)) * kRadToDeg);
}

bool sameRotation(Quat a, Quat b, float toleranceDegrees) { return angleBetween(a, b) <= toleranceDegrees; }

Quat nlerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  // b and -b are the same rotation; blending towards the one on a's side goes the short way and
  // keeps the blend away from zero.
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return normalized({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t});
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  a = normalized(a);
  b = normalized(b);
  double cosTheta = dot(a, b);
  if (cosTheta < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // Nearly equal: sin(theta) is too small to divide by, and the straight blend is as good.
  if (cosTheta > 0.9995) return nlerp(a, b, t);
  double theta = std::acos(cosTheta);
  double sinTheta = std::sin(theta);
  float wa = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
  float wb = static_cast<float>(std::sin(t * theta) / sinTheta);
  return normalized({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = normalized(forward);
  if (f == Vec3{}) return Quat::identity();
  Vec3 right = cross(normalized(up), f);
  if (dot(right, right) < 1e-12f) {
    // Up is zero or along forward. Take world up unless forward is vertical; then the up that keeps
    // right at +X, as a pitch of ±90 from identity would.
    Vec3 helper = std::abs(f.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{0, 0, f.y > 0 ? -1.0f : 1.0f};
    right = cross(helper, f);
  }
  right = normalized(right);
  Vec3 u = cross(f, right);

  // The matrix with columns right, up, forward, turned into a quaternion from its largest diagonal
  // term so that no small number is divided by.
  double m00 = right.x, m01 = u.x, m02 = f.x;
  double m10 = right.y, m11 = u.y, m12 = f.y;
  double m20 = right.z, m21 = u.z, m22 = f.z;
  double trace = m00 + m11 + m22;
  double x, y, z, w;
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    w = s / 4;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m21 - m12) / s;
    x = s / 4;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = s / 4;
    z = (m12 + m21) / s;
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = s / 4;
  }
  return normalized(
      {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)});
}

}  // namespace ll
