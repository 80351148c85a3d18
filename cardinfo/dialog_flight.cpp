/*
 * Moves a dialog node between its home parent and a tapped area. Each flight settles the node's
 * parent first, so the tweens run toward a fixed local point, and returns the sequence for the
 * caller to keep and kill. After flying in, the caller's callback can use settleHome; resetHome
 * skips animation.
 */
#include "cardinfo/dialog_flight.h"

#include "engine/scene/scene_object.h"
#include "trails/trail_local.h"

namespace ll {

namespace {
constexpr double kFlightSeconds = 1;  // whatever the background's duration
constexpr float kIntoAreaJumpHeight = 50;
}  // namespace

Sequence flyIntoArea(TweenRunner& tweens, DialogParts parts, SceneObject& area, double duration,
                     std::function<void()> landed) {
  parts.node.setParent(&area);
  parts.node.setLocalRotation(Quat::identity());
  parts.trail.StopTrail();
  Sequence seq = tweens.sequence();
  seq.join(tweens.scale(parts.background, {0, 0, 0}, duration));
  // The callback hangs on the jump, not on the sequence: with a duration of 2 it runs after 1 s,
  // while the background is still shrinking.
  seq.join(tweens.jumpLocal(parts.node, {0, 0, 0}, kIntoAreaJumpHeight, 1, kFlightSeconds, false)
               .onComplete(std::move(landed)));
  return seq;
}

Sequence popOutOfArea(TweenRunner& tweens, DialogParts parts, SceneObject& area, bool keepAreaRotation,
                      Vec3 scale, Vec3 pos, float jumpHeight, double duration, std::function<void()> arrived) {
  parts.node.setParent(&area);
  parts.node.setLocalPosition({0, 0, 0});
  // Zeroed under the area, the rotation comes home as the area's orientation; zeroed after the
  // move it is the home's own.
  if (keepAreaRotation) parts.node.setLocalRotation(Quat::identity());
  parts.node.setParent(&parts.home);
  if (!keepAreaRotation) parts.node.setLocalRotation(Quat::identity());
  parts.trail.StartTrail();
  Sequence seq = tweens.sequence();
  seq.join(tweens.scale(parts.background, scale, duration));
  seq.join(tweens.jumpLocal(parts.node, pos, jumpHeight, 1, kFlightSeconds, false).onComplete(std::move(arrived)));
  return seq;
}

void settleHome(DialogParts parts, Vec3 homeScale) {
  parts.node.setParent(&parts.home);
  parts.node.setLocalScale(homeScale);
}

void resetHome(DialogParts parts, Vec3 homeScale, Vec3 pos) {
  parts.node.setParent(&parts.home);
  parts.node.setLocalScale(homeScale);
  parts.node.setLocalPosition(pos);
  parts.background.setLocalScale({0, 0, 0});
  parts.trail.StopTrail();
}

}  // namespace ll
