#pragma once
// The loading screen: loads the scene with build index LoadingSceneName in the background, stays
// on top while that scene comes up, and removes itself once the load is done.

#include "engine/component/component.h"

namespace ll {

class Loading : public Component {
  LL_COMPONENT(Loading)

 public:
  int LoadingSceneName = 1;  // a build index, despite the name

  void onFirstActivated() override;
  void describe(Members& m) override;

 private:
  // Polls the load every 0.1 s; the first check comes right after the load starts.
  TimedRoutine LoadNewScene(int sceneName);
};

}  // namespace ll
