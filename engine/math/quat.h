#pragma once
// Rotations as unit quaternions. Frame: Y up, Z forward, X right (left-handed), so a positive turn
// about Y takes forward (+Z) to the right (+X). Angles are degrees. Euler angles are applied about
// Z first, then X, then Y, and read back each in [0, 360).

#include "engine/math/vec3.h"

namespace ll {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quat identity() { return {}; }
};

// Hamilton product: (a * b) rotates by b first, then by a.
constexpr Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v; q is taken to be of unit length.
Vec3 operator*(Quat q, Vec3 v);

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Conjugate over the squared norm; the zero quaternion, which has none, gives identity.
Quat inverse(Quat q);
// The zero quaternion gives identity.
Quat normalized(Quat q);

Quat angleAxis(float degrees, Vec3 axis);
// About Z first, then X, then Y: angleAxis(y, Y) * angleAxis(x, X) * angleAxis(z, Z).
Quat fromEuler(Vec3 degrees);
Quat fromEuler(float x, float y, float z);
// The angles that fromEuler turns back into q, each in [0, 360). X comes back within 90 of 0; at
// X = ±90, where only Y and Z together are determined, Z reads 0.
Vec3 toEuler(Quat q);
// The turn about the vertical axis: toEuler(q).y.
float yAngle(Quat q);

// The angle of the rotation that takes a to b, 0 to 180 degrees.
float angleBetween(Quat a, Quat b);
// Same rotation within toleranceDegrees; q and -q are the same rotation.
bool sameRotation(Quat a, Quat b, float toleranceDegrees = 1e-2f);

// Component-wise interpolation then normalisation, the shortest way round; t clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);
// Constant angular speed, the shortest way round; t clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);

// The rotation whose +Z is `forward` and whose +Y is as close to `up` as can be. A zero forward
// gives identity; a forward along `up` still gives a rotation, with some up perpendicular to it.
Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

}  // namespace ll
