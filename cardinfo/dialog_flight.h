#pragma once
// The flight both info dialogs make: popping out of a tapped area home while the background grows,
// flying back into the area while it shrinks, and the instant reset home. The dialogs differ in
// their guards and bookkeeping; the movement itself is this.

#include <functional>

#include "engine/math/vec3.h"
#include "engine/tween/tween_runner.h"

namespace ll {

class SceneObject;
class TrailLocal;

struct DialogParts {
  SceneObject& node;        // the dialog node
  SceneObject& background;  // bgForScale
  TrailLocal& trail;
  SceneObject& home;        // defaultParent
};

// Back into `area`: the node moves under the area, unrotated, the trail stops; the background
// shrinks to nothing over `duration` while the node jumps (50 high, one hop, 1 s) to the area's
// origin. `landed` runs when the jump completes.
Sequence flyIntoArea(TweenRunner& tweens, DialogParts parts, SceneObject& area, double duration,
                     std::function<void()> landed);

// Out of `area`: the node is placed at the area's origin, in its home's space (keeping the area's
// orientation when `keepAreaRotation`, unrotated otherwise), the trail starts; the background grows
// to `scale` over `duration` while the node jumps (`jumpHeight`, one hop, 1 s) to `pos`. `arrived`
// runs when the jump completes.
Sequence popOutOfArea(TweenRunner& tweens, DialogParts parts, SceneObject& area, bool keepAreaRotation,
                      Vec3 scale, Vec3 pos, float jumpHeight, double duration, std::function<void()> arrived);

// After a landing: home again at the scale the node had at first activation.
void settleHome(DialogParts parts, Vec3 homeScale);

// At once, no animation: home at `pos` and `homeScale`, background invisible, trail stopped.
void resetHome(DialogParts parts, Vec3 homeScale, Vec3 pos);

}  // namespace ll
