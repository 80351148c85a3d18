#pragma once
// Draws a straight two-point line between two objects when tapped.

#include "engine/component/component.h"
#include "engine/render/line_renderer.h"

namespace ll {

class TrailTest : public Component {
  LL_COMPONENT(TrailTest)

 public:
  Ref<LineRenderer> trail;  // taken from the own object on each tap
  Ref<SceneObject> startTransform;
  Ref<SceneObject> targetTransform;

  // Sets points 0 and 1 (the line must already have two points) and logs "clickGone".
  void OnClick();
  void describe(Members& m) override;
};

}  // namespace ll
