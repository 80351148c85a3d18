#pragma once
// Shows a hint while none of the watched items shows content. It counts the followers' own found
// and lost events, which short drop-outs never raise, so the hint does not flicker.

#include <vector>

#include "engine/component/component.h"
#include "tracking/smooth_ar.h"
#include "tracking/smooth_ar_level.h"

namespace ll {

class FindMarkerController : public Component {
  LL_COMPONENT(FindMarkerController)

 public:
  std::vector<Ref<SmoothAR>> targets;
  std::vector<Ref<SmoothARLevel>> targetsL;
  Ref<SceneObject> ui;
  int foundTargets = 0;

  void onFirstActivated() override;
  void update() override;
  void describe(Members& m) override;
};

}  // namespace ll
